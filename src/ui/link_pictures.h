#pragma once
// The link-state pictures shown on the Start button: a handshake while replies
// come back good, a broken connection after a failed or missing reply; and the
// state of the link as the Start button's description says it.

#include <QIcon>
#include <QString>

#include "link/link.h"

namespace kvx {

QIcon LinkGoodIcon();
QIcon LinkErrorIcon();

// What the description adds to the tooltip: why the link was lost (and whether
// the program waits for the device or for Start), else the picture's state;
// empty when there is nothing to say.
QString LinkStateText(const QString& lostReason, bool waitingForDevice, LinkPicture picture);

}  // namespace kvx
