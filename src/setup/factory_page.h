#pragma once
// The "Factory" page, shared by the features that fill it: the password frame
// stands in front of the page's controls until the password is entered, and
// each feature fills its own group. While the page is locked its controls are
// disabled and kept out of the window (in a hidden window of their own that is
// never shown), so neither the keyboard, nor a screen reader, nor anything else
// on the accessibility bus reaches them; every handler that sends asks
// Locked() first all the same. Whichever feature asks first builds the
// page, so the order the features are built in does not matter.
//   QGroupBox* group = FactoryPage::Of(ctx.sections.Get(Section::Factory)).Group(FactoryGroup::Encoders);

#include <QObject>

#include <array>

class QGroupBox;
class QStackedLayout;
class QWidget;

namespace kvx::setup {

enum class FactoryGroup { MotorSetup, Directions, Encoders, Alignment };

class FactoryPage : public QObject {
    Q_OBJECT
public:
    static FactoryPage& Of(QWidget* section);

    // Empty groups (no layout); their owner fills them.
    QGroupBox* Group(FactoryGroup group) const { return groups_[static_cast<std::size_t>(group)]; }
    // The "Enter Password" frame (no layout), in front while the page is locked.
    QGroupBox* PassFrame() const { return passFrame_; }
    bool Locked() const;
    // Hides the password frame and puts the controls on the page, enabled, for
    // the rest of the run.
    void Unlock();

private:
    explicit FactoryPage(QWidget* section);

    QStackedLayout* stack_ = nullptr;
    QGroupBox* passFrame_ = nullptr;
    QWidget* content_ = nullptr;
    std::array<QGroupBox*, 4> groups_{};
};

}  // namespace kvx::setup
