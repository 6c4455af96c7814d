#pragma once
// The on-screen display frames of the "Video" page: the angle display
// (Frame1: AngDisCheck, AngSgnCheck, AngLineScroll, AngStorBut; CmdAngleDisplay)
// and the ID/site name display (Frame2: NumDisCheck, NumLineScroll,
// NameStoreBut; CmdNameDisplay), and the site name itself (NameText,
// NameSaveBut; CmdNameText). The display bytes are rebuilt from the controls
// whenever one is sent; the replies set the controls.

#include <QObject>

#include <QCoroTask>

#include <cstdint>
#include <span>

#include "link/link.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QWidget;

namespace kvx {

struct FeatureContext;
struct SharedState;

class OsdSettings : public QObject {
    Q_OBJECT
public:
    explicit OsdSettings(FeatureContext& ctx, QObject* parent = nullptr);

    QCoro::Task<> QueryAngleDisplay();
    QCoro::Task<> QueryNameDisplay();
    void DecodeAngleDisplayReply(std::span<const std::uint8_t> reply);
    void DecodeNameDisplayReply(std::span<const std::uint8_t> reply);

private:
    QGroupBox* BuildAngleFrame(QWidget* parent);
    QGroupBox* BuildNameFrame(QWidget* parent);
    QWidget* BuildSiteName(QWidget* parent);
    void SendAngle(bool store);
    void SendName(bool store);

    Link& link_;
    SharedState& shared_;
    QCheckBox* angDisCheck_ = nullptr;
    QCheckBox* angSgnCheck_ = nullptr;
    QScrollBar* angLineScroll_ = nullptr;
    QCheckBox* numDisCheck_ = nullptr;
    QScrollBar* numLineScroll_ = nullptr;
    QLineEdit* nameText_ = nullptr;
    Link::RouteToken route_;
};

}  // namespace kvx
