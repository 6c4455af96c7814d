#pragma once
// One line of text in the status bar that changes every second without costing
// a relayout: unlike a QLabel, a new text only repaints the line (its size never
// depends on the text; a text too long is cut with an ellipsis). Assistive
// technology reads it as a label whose name is the text.
//
// The line is kept in pieces, word by word, each laid out once: a new text lays
// out and repaints only the words that changed (or moved), so a count that
// ticks each second costs a few glyphs, not the whole line.

#include <QFont>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <QWidget>

#include <vector>

namespace kvx {

class StatusLine : public QWidget {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The part of the line the last new text repainted (for tests and benches).
    QRect LastDirty() const { return lastDirty_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Piece {
        QString text;  // with the separator in front, but for the first
        QStaticText laidOut;
        qreal x = 0;
        qreal width = 0;
    };
    void Layout(std::size_t from);
    QRect PieceRect(qreal x, qreal width) const;

    // The piece the right edge cuts, as drawn with its ellipsis.
    struct Cut {
        QString source;
        int room = -1;
        QFont font;
        QStaticText laidOut;
    };

    QString text_;
    std::vector<Piece> pieces_;
    Cut cut_;
    QRect lastDirty_;
};

}  // namespace kvx
