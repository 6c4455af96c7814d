/*
 * Opens warning and question boxes without a nested event loop. A warning is opened and left to
 * delete itself on closing. A question suspends its coroutine on an awaitable that listens to the
 * box's signals and resumes it with the answer. Both kinds come from one helper, so they share
 * icon and lifetime.
 */
#include "widgets/messages.h"

#include <QMessageBox>

#include <coroutine>

namespace kvx {

namespace {

// Resumes the asking coroutine when the box is answered or destroyed.
class BoxAnswer {
public:
    explicit BoxAnswer(QMessageBox* box) : box_(box) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        handle_ = handle;
        finished_ = QObject::connect(box_, &QMessageBox::finished, [this](int result) {
            ok_ = result == QMessageBox::Ok;
            Resume();
        });
        destroyed_ = QObject::connect(box_, &QObject::destroyed, [this] { Resume(); });
    }
    bool await_resume() const noexcept { return ok_; }

private:
    void Resume() {
        // Both connections go before the resume: a finished box is destroyed later too, and
        // resuming the same handle twice is undefined.
        QObject::disconnect(finished_);
        QObject::disconnect(destroyed_);
        handle_.resume();  // may end the coroutine and with it this awaitable
    }

    QMessageBox* box_;
    std::coroutine_handle<> handle_;
    QMetaObject::Connection finished_;
    QMetaObject::Connection destroyed_;
    // Only finished() with OK sets this, so destruction alone leaves it false.
    bool ok_ = false;
};

QMessageBox* OpenBox(QWidget* parent, const QString& title, const QString& text, QMessageBox::StandardButtons buttons) {
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, buttons, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

}  // namespace

void QtMessages::Warning(QWidget* parent, const QString& title, const QString& text, const QString& detail) {
    auto* box = OpenBox(parent, title, text, QMessageBox::Ok);
    if (!detail.isEmpty()) box->setDetailedText(detail);
    box->open();
}

QCoro::Task<bool> QtMessages::Ask(QWidget* parent, QString title, QString text) {
    auto* box = OpenBox(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel);
    box->setDefaultButton(QMessageBox::Cancel);
    box->setEscapeButton(QMessageBox::Cancel);
    box->open();
    const bool ok = co_await BoxAnswer(box);
    co_return ok;
}

}  // namespace kvx
