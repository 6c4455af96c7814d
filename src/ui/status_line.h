#pragma once
// One line of text in the status bar that changes every second without costing
// a relayout: unlike a QLabel, a new text only repaints the line (its size never
// depends on the text; a text too long is cut with an ellipsis). Assistive
// technology reads it as a label whose name is the text.

#include <QString>
#include <QWidget>

namespace kvx {

class StatusLine : public QWidget {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

}  // namespace kvx
