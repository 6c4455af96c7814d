#include "ui/status_line.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace kvx {

namespace {
class StatusLineAccessible : public QAccessibleWidget {
public:
    explicit StatusLineAccessible(StatusLine* line) : QAccessibleWidget(line, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return static_cast<const StatusLine*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* statusLineFactory(const QString&, QObject* object) {
    if (auto* line = qobject_cast<StatusLine*>(object)) return new StatusLineAccessible(line);
    return nullptr;
}

// The text cut before each space, the space staying with the word after it: a
// count that changes lays out again alone, and words whose width does not
// change keep their place.
std::vector<QString> Pieces(const QString& text) {
    std::vector<QString> out;
    qsizetype start = 0;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i] == QLatin1Char(' ') && text[i - 1] != QLatin1Char(' ')) {
            out.push_back(text.mid(start, i - start));
            start = i;
        }
    }
    out.push_back(text.mid(start));
    return out;
}
}  // namespace

StatusLine::StatusLine(QWidget* parent) : QWidget(parent) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(statusLineFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QRect StatusLine::PieceRect(qreal x, qreal width) const {
    const int left = int(std::floor(x));
    return {left, 0, int(std::ceil(x + width)) - left + 1, height()};
}

// Lays out the pieces from one on (those before it stand as they are).
void StatusLine::Layout(std::size_t from) {
    qreal x = from == 0 ? 0 : pieces_[from - 1].x + pieces_[from - 1].width;
    for (std::size_t i = from; i < pieces_.size(); ++i) {
        Piece& p = pieces_[i];
        p.x = x;
        p.width = p.laidOut.size().width();
        x += p.width;
    }
}

void StatusLine::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    std::vector<QString> next = Pieces(text);
    // What the line covered before, piece by piece, to repaint what moved or went.
    std::vector<Piece> before = std::move(pieces_);
    pieces_.clear();
    pieces_.reserve(next.size());
    std::size_t firstChanged = next.size();
    for (std::size_t i = 0; i < next.size(); ++i) {
        Piece p;
        if (i < before.size() && before[i].text == next[i]) {
            p = before[i];
        } else {
            if (firstChanged == next.size()) firstChanged = i;
            p.text = next[i];
            p.laidOut.setText(next[i]);
            p.laidOut.setTextFormat(Qt::PlainText);
            p.laidOut.prepare(QTransform(), font());
        }
        pieces_.push_back(std::move(p));
    }
    Layout(0);
    QRect dirty;
    for (std::size_t i = 0; i < std::max(before.size(), pieces_.size()); ++i) {
        const bool had = i < before.size(), has = i < pieces_.size();
        if (had && has && before[i].text == pieces_[i].text && before[i].x == pieces_[i].x) continue;
        if (had) dirty |= PieceRect(before[i].x, before[i].width);
        if (has) dirty |= PieceRect(pieces_[i].x, pieces_[i].width);
    }
    // A piece cut by the edge shows an ellipsis: past the edge, nothing is drawn.
    lastDirty_ = dirty & rect();
    if (!lastDirty_.isEmpty()) update(lastDirty_);
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void StatusLine::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        for (Piece& p : pieces_) p.laidOut.prepare(QTransform(), font());
        Layout(0);
        update();
    }
    QWidget::changeEvent(event);
}

QSize StatusLine::sizeHint() const { return {fontMetrics().averageCharWidth() * 60, fontMetrics().height()}; }

QSize StatusLine::minimumSizeHint() const { return {0, fontMetrics().height()}; }

void StatusLine::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics fm = fontMetrics();
    const int top = (height() - fm.height()) / 2;
    const int right = width();
    for (const Piece& piece : pieces_) {
        if (piece.x >= right) break;
        const QRect r = PieceRect(piece.x, piece.width);
        if (!event->rect().intersects(r)) continue;
        if (piece.x + piece.width <= right) {
            p.drawStaticText(QPointF(piece.x, top), piece.laidOut);
        } else {
            // The last piece that shows, cut with an ellipsis at the edge (laid
            // out again only when it or the room for it changed).
            const int room = int(right - piece.x);
            if (cut_.source != piece.text || cut_.room != room || cut_.font != font()) {
                cut_.source = piece.text;
                cut_.room = room;
                cut_.font = font();
                cut_.laidOut.setText(fm.elidedText(piece.text, Qt::ElideRight, room));
                cut_.laidOut.setTextFormat(Qt::PlainText);
                cut_.laidOut.prepare(QTransform(), font());
            }
            p.drawStaticText(QPointF(piece.x, top), cut_.laidOut);
            break;
        }
    }
}

}  // namespace kvx
