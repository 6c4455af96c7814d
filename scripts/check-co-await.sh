#!/usr/bin/env bash
# GCC 12 destroys the awaited temporary too early when co_await stands directly in
# an if/while condition (the coroutine then resumes through a dangling handle).
# Bind the result to a variable first. Fails when the broken form appears.
cd "$(dirname "$0")/.." || exit 2
if grep -rnE '(if|while) *\( *!? *co_await' src tests app; then
  echo "co_await inside a condition: bind the result to a variable first" >&2
  exit 1
fi
echo "no co_await inside conditions"
