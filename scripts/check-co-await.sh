#!/usr/bin/env bash
# Fails when co_await stands inside an if/while/for/switch head or a ?: condition,
# which GCC 12 miscompiles. See check_co_await.py.
exec python3 "$(dirname "$0")/check_co_await.py" "$@"
