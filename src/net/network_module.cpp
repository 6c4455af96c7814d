// The network module (kvx400-network): the program loads it on its first
// network endpoint (LoadedTcpStream), so that Qt Network comes into the
// process only then.
#include "net/qt_tcp_stream.h"

extern "C" Q_DECL_EXPORT kvx::TcpStream* kvx_make_tcp_stream(kvx::TcpStream::Handlers* handlers,
                                                            qint64 readBufferSize) {
    return kvx::MakeQtTcpStream(std::move(*handlers), readBufferSize, nullptr).release();
}
