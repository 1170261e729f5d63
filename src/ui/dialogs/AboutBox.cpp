/*
 * Builds a fixed About dialog: a picture next to a column of three labels, a second picture below
 * it, and OK and cancel buttons. The three labels hold the product name in a larger bold font, the
 * version and the contact text. Everything is laid out once in the constructor. The name and
 * version come from the class constants, and the pictures come from Qt resource paths.
 */
#include "ui/dialogs/AboutBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAboutBox"));
    setWindowTitle(QStringLiteral("About"));

    // Makes a centred picture label owned by the dialog. A resource that fails to load gives a
    // null pixmap, so the label shows nothing and nothing fails.
    auto picture = [this](const QString& name, const QString& resource) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        label->setPixmap(QPixmap(resource));
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    auto* text = new QVBoxLayout;
    auto* product = new QLabel(QString::fromUtf8(ProductName), this);
    product->setObjectName(QStringLiteral("ProductName"));
    QFont big = product->font();
    // Six points above the label's own size, so a default of 9 points becomes 15 points.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    product->setFont(big);
    auto* version = new QLabel(QStringLiteral("Версия ") + QString::fromUtf8(Version), this);
    version->setObjectName(QStringLiteral("Version"));
    auto* contact = new QLabel(QStringLiteral("Программа связи с газоанализатором ЗОРГАЛ - К7.\n"
                                              "ООО \"ОМБРИКС\"\n"
                                              "Служба поддержки: support@ombriks.example\n"
                                              "Телефон: +7 000 000-00-00"),
                               this);
    contact->setObjectName(QStringLiteral("Comments"));
    text->addWidget(product);
    text->addWidget(version);
    text->addWidget(contact);
    // The stretch keeps the three labels together at the top when the picture beside them is
    // taller.
    text->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(picture(QStringLiteral("ProgramIcon"), QStringLiteral(":/about/analyser.jpg")));
    // Stretch factor 1 gives any spare width to the text column, so the picture keeps its natural
    // size.
    top->addLayout(text, 1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    // Enter accepts. Both buttons only close the dialog, with accept or reject as its result.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(picture(QStringLiteral("Picture2"), QStringLiteral(":/about/station.jpg")));
    layout->addLayout(buttons);
}
