#pragma once
// The "Angle Offsets Adjustment" group of the "Move To" page: read the unit's
// offsets, set them, align the unit so its present position reads 0/0 or the
// entered coordinates, or clear them. Every change moves all the coordinates the
// unit reports, so it is followed by a re-read of the four soft limits and all
// presets and a re-synchronised destination entry.
//
// For other features: QueryOffsets() (the connection sequence). The offsets
// themselves are SharedState's PanOffset and TiltOffset. A feature holding
// coordinates that the unit reports relative to them (the soft limits, the
// presets) is an OffsetsDependent, added by the composition root: after every
// change the sequence awaits each one's re-read, in the order they were added.

#include <QObject>

#include <QCoroTask>

#include <cstdint>
#include <span>
#include <vector>

#include "codec/command_code.h"
#include "link/link.h"
#include "link/yield_once.h"
#include "status/offsets_dependent.h"

class QLabel;
class QTabWidget;
class QWidget;

namespace kvx {

struct FeatureContext;
struct SharedState;
class DigitSpinner;
class StatusDisplay;

class AngleOffsets : public QObject {
    Q_OBJECT
public:
    explicit AngleOffsets(FeatureContext& ctx, QObject* parent = nullptr);
    ~AngleOffsets() override;

    // The offsets query: ends with its reply, decoded by then, or its deadline.
    QCoro::Task<> QueryOffsets();
    void AddDependent(OffsetsDependent& dependent);
    // The replies to CmdSetOffsets and CmdAlignCenter..CmdGetOffsets.
    void DecodeOffsetsReply(std::span<const std::uint8_t> reply);
    // CmdSetOffsets, CmdAlignCenter, CmdAlignCoordinates or CmdZeroOffsets, then the
    // reloads; the tabs are disabled meanwhile.
    QCoro::Task<> OffsetAdjustSequence(CommandCode code);

signals:
    // The captions, the pointer and the tabs are back.
    void sequenceFinished();

private:
    void Build(QWidget* section);
    void SetCaptions(const QString& group, const QString& pan, const QString& tilt);

    Link& link_;
    SharedState& shared_;
    StatusDisplay& status_;
    std::vector<OffsetsDependent*> dependents_;
    QWidget* window_;
    QTabWidget* tabs_;
    QLabel* label2_6_ = nullptr;
    DigitSpinner* panCorLed_ = nullptr;
    DigitSpinner* tiltCorLed_ = nullptr;
    Link::RouteToken route_;
    YieldOnce yield_;  // last: see yield_once.h
};

}  // namespace kvx
