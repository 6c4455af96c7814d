#pragma once
// The factory password: PassText and PassEntBut in the "Enter Password" frame
// that stands in front of the "Factory" page. The right password (see
// factory_password.h) uncovers the page for the rest of the run; a wrong one
// is ignored without a word and stays in the box.

#include <QObject>
#include <QString>

class QLineEdit;

namespace kvx {

struct FeatureContext;

namespace setup {
class FactoryPage;
}

class FactoryAccess : public QObject {
    Q_OBJECT
public:
    explicit FactoryAccess(FeatureContext& ctx, QObject* parent = nullptr);

    // The PassEntBut click.
    void PassEntButClick();

private:
    setup::FactoryPage& page_;
    QLineEdit* passText_ = nullptr;
    QString password_;
};

}  // namespace kvx
