#pragma once
// The mechanics on the "Factory" page: the motor and resolver directions,
// continuous rotation and inverted mounting (0x95, NormalReverseBits), the
// encoder line counts (0xA5) and the factory initial encoder alignment (0x9D).

#include <QObject>

#include "setup/procedure_runner.h"

#include <QCoroTask>

#include <array>
#include <cstdint>
#include <span>

#include "link/link.h"
#include "setup/setup_controls.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace kvx {

namespace setup {
class FactoryPage;
}

struct FeatureContext;
class Messages;

class FactoryMechanics : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutAfterAlignmentMs = 1000;

    FactoryMechanics(FeatureContext& ctx, ProcedureRunner& procedures, QObject* parent = nullptr);

    std::uint8_t NormalReverseBits() const { return normalReverseBits_; }

    void DecodeNormalReverseReply(std::span<const std::uint8_t> reply);
    void DecodeEncoderReply(std::span<const std::uint8_t> reply);
    void DecodeEncoderAlignReply(std::span<const std::uint8_t> reply);
    // The InitEncBut click: checklist, then the alignment.
    QCoro::Task<> InitialEncoderAlign();

private:
    void BuildDirections(QWidget* group);
    void BuildEncoders(QWidget* group);
    void BuildAlignment(QWidget* group);

    Link& link_;
    Messages& messages_;
    ProcedureRunner& procedures_;
    setup::FactoryPage& page_;
    ProcedureRunner::View alignView_;
    QWidget* window_;
    std::uint8_t normalReverseBits_ = 0;
    // RevCheck(0..3), ConCheck, InvCheck: bits 0 to 5.
    std::array<QCheckBox*, 6> directions_{};
    setup::ValueBar panLines_;
    setup::ValueBar tiltLines_;
    QPushButton* initEncBut_ = nullptr;
    QLabel* label39_ = nullptr;
    QLabel* label40_ = nullptr;
    bool aligning_ = false;
    bool alignAnswered_ = false;
    Link::RouteToken route_;
};

}  // namespace kvx
