// Built with QT_STATICPLUGIN (see CMakeLists.txt), so moc registers the plugin
// for Q_IMPORT_PLUGIN rather than exporting it from a shared library.
#include "widgets/png_reader.h"

#include <QImage>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QImageReader>
#include <QIODevice>
#include <QVariant>

namespace kvx {

namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
constexpr int kSignatureSize = 8;

// Set while a handler below hands the bytes to Qt's reader: that reader asks
// for a plugin by the "png" name too, and must get Qt's own handler, not this
// one again.
thread_local bool handingOver = false;

class HandOver {
public:
    HandOver() : was_(handingOver) { handingOver = true; }
    ~HandOver() { handingOver = was_; }
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

private:
    bool was_;
};

class PngHandler final : public QImageIOHandler {
public:
    bool canRead() const override {
        if (done_ || !device()) return false;
        return HasPngSignature(device()->peek(kSignatureSize));
    }

    bool read(QImage* image) override {
        if (!canRead()) return false;
        done_ = true;
        HandOver guard;
        QImageReader reader(device(), "png");
        reader.setAutoDetectImageFormat(false);
        if (scaledSize_.isValid()) reader.setScaledSize(scaledSize_);
        return reader.read(image);
    }

    bool supportsOption(ImageOption option) const override {
        return option == Size || option == ImageFormat || option == ScaledSize;
    }

    QVariant option(ImageOption option) const override {
        if (option == ScaledSize) return scaledSize_;
        if ((option != Size && option != ImageFormat) || !canRead()) return {};
        // Read from the header alone, and put back where it was, so that the
        // picture can be read after.
        QIODevice* in = device();
        if (in->isSequential()) return {};
        const qint64 at = in->pos();
        QVariant answer;
        {
            HandOver guard;
            QImageReader reader(in, "png");
            reader.setAutoDetectImageFormat(false);
            if (option == Size) answer = reader.size();
            else answer = int(reader.imageFormat());
        }
        in->seek(at);
        return answer;
    }

    void setOption(ImageOption option, const QVariant& value) override {
        if (option == ScaledSize) scaledSize_ = value.toSize();
    }

private:
    bool done_ = false;
    QSize scaledSize_;
};

}  // namespace

bool HasPngSignature(const QByteArray& start) {
    return start.size() >= kSignatureSize && start.startsWith(QByteArray::fromRawData(kSignature, kSignatureSize));
}

}  // namespace kvx

// Outside the namespace: Q_IMPORT_PLUGIN names the plugin by its class name.
class KvxPngReaderPlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "png_reader.json")
public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override {
        if (kvx::handingOver || format.toLower() != "png") return {};
        if (device && !(device->isOpen() && device->isReadable())) return {};
        return CanRead;
    }
    QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override {
        auto* handler = new kvx::PngHandler;
        handler->setDevice(device);
        handler->setFormat(format);
        return handler;
    }
};

#include "png_reader.moc"
