#pragma once
// Which unit the system talks to and the unit's single settings: beside the tabs
// the address in use (CurrIDScroll, Label22, "ID"), the replying unit's address
// (Label25) and the fault reset (ResetBut); on the "Setup" page the ID to assign
// or read back (0x9F), the communication time-out (0x96), the heater mode (0x97)
// and the firmware revision (0x9A).

#include <QObject>

#include <QCoroTask>

#include <array>
#include <span>

#include "link/link.h"
#include "setup/setup_controls.h"

class QRadioButton;
class QScrollBar;
class QLabel;

namespace kvx {

struct FeatureContext;
struct SharedState;

class UnitIdentity : public QObject {
    Q_OBJECT
public:
    explicit UnitIdentity(FeatureContext& ctx, QObject* parent = nullptr);

    QScrollBar* CurrIDScroll() const { return currId_.bar; }

    void DecodeUnitIdReply(std::span<const std::uint8_t> reply);
    void DecodeCommTimeoutReply(std::span<const std::uint8_t> reply);
    void DecodeHeaterReply(std::span<const std::uint8_t> reply);
    void DecodeFirmwareReply(std::span<const std::uint8_t> reply);

private:
    void BuildPanel(QWidget* identity, QWidget* faultReset);
    void BuildPage(QWidget* section);
    QWidget* BuildIdRow(QWidget* parent);
    QWidget* BuildTimeoutRow(QWidget* parent);
    QWidget* BuildHeater(QWidget* parent);
    QWidget* BuildFirmware(QWidget* parent);
    // Broadcast: exactly this frame goes to address 0.
    QCoro::Task<> Send(std::vector<std::uint8_t> payload, bool broadcast = false);

    Link& link_;
    SharedState& shared_;
    QLabel* label25_ = nullptr;
    int shownId_ = -1;  // the address Label25 names (-1: its design-time caption)
    setup::ValueBar currId_;
    setup::ValueBar id_;
    setup::ValueBar timeout_;
    std::array<QRadioButton*, 4> heatOp_{};
    QLabel* revLabel_ = nullptr;
    Link::RouteToken route_;
};

}  // namespace kvx
