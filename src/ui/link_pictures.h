#pragma once
// The link-state pictures shown on the Start button: a handshake while replies
// come back good, a broken connection after a failed or missing reply.

#include <QIcon>

namespace kvx {

QIcon LinkGoodIcon();
QIcon LinkErrorIcon();

}  // namespace kvx
