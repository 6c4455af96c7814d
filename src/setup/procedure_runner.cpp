/*
 * Runs one long request at a time and turns its end into an Outcome. Run puts the caller's view
 * into its waiting state, holds the poll off, awaits the reply and then undoes all of this before
 * it returns. GiveUp runs beside it as a second coroutine: it does not end the run itself but sets
 * givenUp_ and abandons the request, so that Run wakes and does its own clean-up.
 */
#include "setup/procedure_runner.h"

#include <QLabel>
#include <QPushButton>

#include "link/link.h"
#include "status/feature_context.h"
#include "status/live_status.h"
#include "widgets/messages.h"

namespace kvx {

ProcedureRunner::View ProcedureRunner::MakeView(QWidget* parent, const QString& procedure) {
    View v;
    v.progress = new QLabel(parent);
    v.progress->setAccessibleDescription(procedure + QStringLiteral(" progress"));
    v.progress->hide();
    v.giveUp = new QPushButton(QStringLiteral("Give Up"), parent);
    v.giveUp->setAccessibleName(QStringLiteral("Give up ") + procedure);
    v.giveUp->setToolTip(QStringLiteral("Stops waiting for the unit's answer; polling resumes"));
    v.giveUp->hide();
    return v;
}

ProcedureRunner::ProcedureRunner(FeatureContext& ctx, QObject* parent)
    : QObject(parent), link_(ctx.link), messages_(ctx.messages), shared_(ctx.shared), window_(ctx.window) {
    clock_.setInterval(1000);
    connect(&clock_, &QTimer::timeout, this, &ProcedureRunner::ShowElapsed);
}

void ProcedureRunner::ShowElapsed() {
    if (!running_ || !view_.progress) return;
    // Whole seconds, rounded down: 12900 ms shows as "12 s".
    view_.progress->setText(QStringLiteral("%1... %2 s").arg(caption_).arg(since_.elapsed() / 1000));
}

QCoro::Task<ProcedureRunner::Outcome> ProcedureRunner::Run(std::uint8_t code, QString running, View view,
                                                           int timeoutAfterMs) {
    // A refused call reports Closed and leaves the view and the state of the current run alone.
    if (running_) co_return Outcome::Closed;
    running_ = true;
    givenUp_ = false;
    code_ = code;
    caption_ = std::move(running);
    view_ = view;
    since_.start();
    ShowElapsed();
    view_.progress->show();
    view_.giveUp->show();
    view_.giveUp->setEnabled(true);
    const auto giveUpConnection = connect(view_.giveUp, &QPushButton::clicked, this, [this] { GiveUp(); });
    clock_.start();
    emit runningChanged(true);

    const int bound = shared_.ProcedureBoundMs;
    link_.SetReplyTimeout(bound);
    Reply reply;
    {
        auto hold = link_.HoldBusy();
        std::vector<std::uint8_t> request{code};
        reply = co_await link_.Request(std::move(request), {}, bound);
    }
    // The inner block has ended the hold by now, so the shorter time-out applies only once the
    // wait is over.
    link_.SetReplyTimeout(timeoutAfterMs);

    disconnect(giveUpConnection);
    clock_.stop();
    view_.progress->hide();
    view_.giveUp->hide();
    running_ = false;
    emit runningChanged(false);
    // The reply is tested first, so an answer that came in counts even if the operator had just
    // given up.
    if (reply) co_return Outcome::Answered;
    if (givenUp_) co_return Outcome::GivenUp;
    co_return reply.Closed() ? Outcome::Closed : Outcome::TimedOut;
}

QCoro::Task<> ProcedureRunner::GiveUp() {
    if (!running_) co_return;
    // Remembered because the run may end while the question is open, and one with another code may
    // have begun; the answer must not abandon that one.
    const std::uint8_t code = code_;
    QPointer<ProcedureRunner> self(this);
    view_.giveUp->setEnabled(false);  // one question at a time
    const bool confirmed = co_await messages_.Ask(
        window_, QStringLiteral("Give Up Waiting"),
        QStringLiteral("The unit may still be working. Stop waiting for its answer? Polling resumes and the "
                       "result stays unknown."));
    if (!self || !running_ || code_ != code) co_return;
    if (!confirmed) {
        view_.giveUp->setEnabled(true);
        co_return;
    }
    givenUp_ = true;
    link_.AbandonRequests(code);
}

}  // namespace kvx
