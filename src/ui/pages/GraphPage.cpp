#include "ui/pages/GraphPage.h"

#include "measure/ChannelCaptions.h"
#include "station/Station.h"
#include "ui/Accessibility.h"
#include "ui/Widgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

GraphPage::GraphPage(Station& station, UiSeams& seams)
    : Page(QStringLiteral("TabSheetGraph"), station, seams)
{
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    auto* fields = new QGridLayout;
    for (int ch = 0; ch < ChannelCount; ++ch) {
        auto* name = new QLabel(QString::fromUtf8(ChannelCaptions[ch].Shows), this);
        auto* edit = Named(new QLineEdit(this), QStringLiteral("Edit%1g").arg(1 + ch));
        edit->setReadOnly(true);
        edit->setProperty(ShowsProperty, QString::fromUtf8(ChannelCaptions[ch].Shows));
        name->setBuddy(edit);
        if (ch == ChCO) LabelCOg = Named(name, QStringLiteral("LabelCOg"));
        GraphEdits[ch] = edit;
        fields->addWidget(name, 0, ch);
        fields->addWidget(edit, 1, ch);
    }
    layout->addLayout(fields);
}

void GraphPage::ShowReadings(const ReadingFields& texts, bool stale)
{
    if (!station_.GraphFrozen) ShowReadingFields(GraphEdits, texts, stale);
}

void GraphPage::ShowCOCorrected(bool on)
{
    LabelCOg->setText(on ? QStringLiteral("COкор,%") : QStringLiteral("CO,%"));
}

ReadingFields GraphPage::Fields() const
{
    return ReadingFieldTexts(GraphEdits);
}
