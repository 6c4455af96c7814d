#pragma once
// Beside the tabs: the address in use (CurrIDScroll with Label22 and its "ID"
// caption), the identity of the replying unit (Label25) and the one-shot fault
// reset (ResetBut).

#include <QObject>

class QLabel;
class QScrollBar;

namespace kvx {

struct FeatureContext;
class Link;

class UnitIdentityPanel : public QObject {
    Q_OBJECT
public:
    explicit UnitIdentityPanel(FeatureContext& ctx, QObject* parent = nullptr);

    QScrollBar* CurrIDScroll() const { return currIdScroll_; }

private:
    void BuildIdentity(QWidget* section);
    void BuildFaultReset(QWidget* section);

    Link& link_;
    QLabel* label25_ = nullptr;
    QLabel* label22_ = nullptr;
    QScrollBar* currIdScroll_ = nullptr;
};

}  // namespace kvx
