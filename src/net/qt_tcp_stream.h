#pragma once
// The TCP connection of a network endpoint through a QTcpSocket (Qt Network).
// Linked into the network module (network_module.cpp) and into the programs
// and tests that link Qt Network anyway.
//   DevicePort port(MakeQtTcpStream);

#include "net/tcp_stream.h"

namespace kvx {

std::unique_ptr<TcpStream> MakeQtTcpStream(TcpStream::Handlers handlers, qint64 readBufferSize, QString* error);

}  // namespace kvx
