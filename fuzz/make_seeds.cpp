// Writes the seed corpora of the fuzz targets from worked frames: the frames
// and files the protocol's own examples give, and the replies a virtual unit
// sends to a query of every code it knows.
//   fuzz_seeds <folder>   (makes <folder>/<target>/seed-N for each target)
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <vector>

#include "codec/command_code.h"
#include "codec/frame_codec.h"
#include "sim/clock.h"
#include "sim/virtual_unit.h"

using namespace kvx;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Empty parts are skipped, so "" gives no bytes and a double space does no harm. A part that is
// not hexadecimal becomes 0, as the conversion's ok flag is not asked for.
Bytes Hex(const char* text) {
    Bytes out;
    for (const auto& part : QByteArray(text).split(' '))
        if (!part.isEmpty()) out.push_back(static_cast<std::uint8_t>(part.toUInt(nullptr, 16)));
    return out;
}

// One target's folder, with its seeds numbered from 0 in the order they are added.
class Corpus {
public:
    // The folder is made here, parents included, because QFile creates a file but not the folder
    // it belongs in.
    Corpus(const QString& root, const char* target) : dir_(QDir(root).filePath(QString::fromLatin1(target))) {
        QDir().mkpath(dir_);
    }
    // A seed left from an earlier run is overwritten under the same number. The number is taken
    // before the open, so a file that cannot be opened still counts.
    void Add(const Bytes& bytes) {
        QFile f(QDir(dir_).filePath(QStringLiteral("seed-%1").arg(count_++)));
        if (f.open(QIODevice::WriteOnly))
            f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
    int Count() const { return count_; }

private:
    QString dir_;
    int count_ = 0;
};

// The query form of every code the host sends, as the unit would get it.
std::vector<Bytes> Requests() {
    std::vector<Bytes> out;
    for (const CommandInfo& c : CommandCatalogue()) {
        // A length of zero or less yields no request, which also keeps p[0] below within bounds.
        if (c.requestLength <= 0) continue;
        Bytes p(static_cast<std::size_t>(c.requestLength), 0);
        p[0] = static_cast<std::uint8_t>(c.code);
        // A one-byte request consists of its code alone; in longer ones the bytes after 0x80 stay
        // zero.
        if (p.size() > 1) p[1] = 0x80;
        out.push_back(p);
    }
    out.push_back(Hex("31 00 00 00 00 00 00 00"));
    out.push_back(Hex("33 10 27 00 F0 D8 FF 00"));
    return out;
}

// Reply-path records: chunks of at most 64 bytes, each behind its control byte.
void AppendChunks(Bytes& record, const Bytes& wire, std::size_t chunk) {
    // The control byte is the chunk's length less one: 9 bytes cut by 3 give three chunks, each
    // behind 02. With chunk from 1 to 64 it stays within 0 to 63, clear of the FE and FF that main
    // puts between chunks. A chunk of 0 would never advance the loop.
    for (std::size_t i = 0; i < wire.size(); i += chunk) {
        const std::size_t n = std::min(chunk, wire.size() - i);
        record.push_back(static_cast<std::uint8_t>(n - 1));
        record.insert(record.end(), wire.begin() + static_cast<long>(i), wire.begin() + static_cast<long>(i + n));
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);

    // What a unit at address 1 answers to each request.
    sim::ManualClock clock;
    // One unit answers the whole series, so its state carries over from request to request.
    sim::VirtualUnit unit({}, &clock);
    std::vector<Bytes> replies{Hex("06 01 31 1B 82 1B 9B 29 03"), Hex("FF 00 55 06 07 33 32 03")};
    for (const Bytes& r : Requests()) {
        const Bytes reply = unit.Feed(EncodeRequest(1, r));
        if (!reply.empty()) replies.push_back(reply);
        clock.Advance(100);
    }

    Corpus replyPath(root, "fuzz_reply_path");
    for (const Bytes& reply : replies) {
        // Cutting by 3 puts chunk borders inside a frame: the first reply's pair 1B 9B is split
        // between its second and third chunk.
        for (const std::size_t chunk : {std::size_t(64), std::size_t(3)}) {
            Bytes record{0x01, 0xFE};  // UnitId 1, a poll out first
            AppendChunks(record, reply, chunk);
            replyPath.Add(record);
        }
    }
    // A single long record: every reply in turn behind its own FE, with one FF at the end.
    Bytes session{0x01};
    for (const Bytes& reply : replies) {
        session.push_back(0xFE);
        AppendChunks(session, reply, 64);
    }
    session.push_back(0xFF);
    replyPath.Add(session);

    Corpus settings(root, "fuzz_settings");
    // Besides the six-byte files there are a short one, an empty one and a longer one.
    for (const char* file : {"01 00 80 25 00 00", "09 00 00 00 00 00", "02 00 C0 12 00 00", "04 00 80", "",
                             "03 00 00 4B 00 00 12 34", "07 00 AA FD 6C DB"})
        settings.Add(Hex(file));

    Corpus parser(root, "fuzz_unit_parser");
    for (const char* frame : {"02 01 96 80 17 03", "02 01 40 1B 82 43 03", "02 1B 86 35 33 03",
                              "02 01 31 00 00 00 00 00 00 00 30 03"}) {
        Bytes record{0x2A};
        const Bytes wire = Hex(frame);
        record.insert(record.end(), wire.begin(), wire.end());
        parser.Add(record);
    }
    // All requests back to back behind one leading byte, so that frames follow each other without
    // a gap.
    Bytes line{0x07};
    for (const Bytes& r : Requests()) {
        const Bytes wire = EncodeRequest(1, r);
        line.insert(line.end(), wire.begin(), wire.end());
    }
    parser.Add(line);

    Corpus requests(root, "fuzz_unit_requests");
    // The leading 0 selects address 1 and no reply faults.
    Bytes all{0x00};
    for (const Bytes& r : Requests()) {
        Bytes record{0x00, static_cast<std::uint8_t>(r.size())};
        record.insert(record.end(), r.begin(), r.end());
        // The target multiplies this by 4, so 25 lets 100 ms pass, the same step as between the
        // requests above.
        record.push_back(25);
        requests.Add(record);
        // The record's own leading byte is left out, since the joined input has just one, at its
        // front.
        all.insert(all.end(), record.begin() + 1, record.end());
    }
    requests.Add(all);

    const auto text = [](const char* s) { return Bytes(s, s + std::strlen(s)); };
    // A file that cannot be read gives an empty seed.
    const auto file = [](const QString& path) {
        QFile f(path);
        const QByteArray b = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        return Bytes(b.begin(), b.end());
    };
    const QDir resources(QStringLiteral(KVX_RESOURCES_DIR));

    Corpus rtf(root, "fuzz_rtf_reader");
    // If the folder is missing the list is empty, and the corpus holds just the documents written
    // below.
    for (const QString& name : resources.entryList({QStringLiteral("*.RTF")}, QDir::Files)) rtf.Add(file(resources.filePath(name)));
    for (const char* doc : {"{\\rtf1 {\\b Tours} how to build a tour\\par}",
                            "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                            "\\f0\\fs20\\cf1 Red\\par\\pard\\qc centred\\line\\tab x\\'e9\\u8364?\\par}",
                            "{\\rtf1{\\*\\generator x;}{\\info{\\title t}}a{\\i b}{\\ul c}\\super d\\nosupersub\\par}",
                            "{\\rtf1 {\\b x}{\\i y}{\\b x}{\\i y}\\par\\par\\par abcdefghijklmnopqrstuvwxyz0123456789}"})
        rtf.Add(text(doc));

    Corpus ccl(root, "fuzz_control_list");
    for (const QString& name : resources.entryList({QStringLiteral("*.CCL")}, QDir::Files)) ccl.Add(file(resources.filePath(name)));
    // The lists vary the line ends, and include a cut-off last line and an empty file.
    for (const char* list : {"Demo Camera\n\"Zoom In, Fast\", H, A0 21 07 FF\nHome, T, HOME\n",
                             "Title\r\n\r\na,H,01\r\nb,T,x\x1a tail", "T\na,H", ""})
        ccl.Add(text(list));

    std::printf("seeds: reply path %d, settings %d, rtf reader %d, control list %d, unit parser %d, unit requests %d\n",
                replyPath.Count(), settings.Count(), rtf.Count(), ccl.Count(), parser.Count(), requests.Count());
    return 0;
}
