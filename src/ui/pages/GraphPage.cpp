/*
 * Shows the station's graph recorder as a chart with a column of per-channel check boxes and
 * read-only value fields beside it. The recorder holds the data and the chart only redraws: the
 * constructor ties the recorder's signals to chart rebuilds and replots, and ties the chart's
 * clicks to the cursor, to panning and to requests for the options dialog. Every file and print
 * button first stops recording through `BitBtn6gClick`. ".txt" and ".dan" files are written by the
 * recorder, while ".bmp" and ".emf" pictures are drawn from the chart here. Live readings reach
 * the fields unless the recorder is frozen; a click on a point fills them from the recorder
 * instead.
 */
#include "ui/pages/GraphPage.h"

#include "measure/ChannelCaptions.h"
#include "measure/PageLayout.h"
#include "picture/EmfDevice.h"
#include "recording/GraphRecorder.h"
#include "settings/DisplayOptions.h"
#include "station/Station.h"
#include "ui/Accessibility.h"
#include "ui/Colours.h"
#include "ui/GraphChart.h"
#include "ui/Seams.h"
#include "ui/Widgets.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The filter only offers choices. `BitBtn1gClick` picks the format from the chosen path's suffix,
// and any suffix not listed here is written as ".dan".
const QString SaveFilter = QStringLiteral(
    "Файлы данных (*.dan);;Метафайлы (*.emf);;Точечные рисунки (*.bmp);;Текстовые файлы (*.txt)");
const QString OpenFilter = QStringLiteral("Файлы данных (*.dan)");

// Used both when reserving the panel's width in `PlaceChart` and in `minimumSizeHint`, so the two
// agree on the panel's room.
constexpr int SideGap = 6; // pixels between the chart and the boxes beside it, and after them

// The captions of the channel boxes, in display order.
const std::array<QString, ChannelCount> BoxCaptions = {
    QStringLiteral("CO,%"),    QStringLiteral("CH,ppm"),    QStringLiteral("CO2,%"),
    QStringLiteral("O2,%"),    QStringLiteral("N,об\\мин"), QStringLiteral("Lambda"),
    QStringLiteral("NOx,ppm"), QStringLiteral("Тмас")};

} // namespace

GraphPage::GraphPage(Station& station, UiSeams& seams)
    : Page(QStringLiteral("TabSheetGraph"), station, seams), recorder_(station.Graph())
{
    // Live readings arrive through the station's signal, so the fields update without the page
    // polling.
    connect(&station_, &Station::ReadingsShown, this, &GraphPage::ShowReadings);
    // The chart and, beside it, each channel's box above its value field; placed by `resizeEvent`.
    Chart3 = new GraphChart(this);
    PanelChannels = Named(new QWidget(this), QStringLiteral("PanelChannels"));
    auto* fields = new QVBoxLayout(PanelChannels);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(2);
    // `ch` counts from 0, but the widget names count from 1: channel 0 gets "CheckBox1" and
    // "Edit1g".
    for (int ch = 0; ch < ChannelCount; ++ch) {
        auto* box = Named(new QCheckBox(BoxCaptions[size_t(ch)], PanelChannels),
                          QStringLiteral("CheckBox%1").arg(1 + ch));
        // Every box starts ticked; `Start` then sets each one from the saved hidden flags.
        box->setChecked(true);
        auto* edit = Named(new QLineEdit(PanelChannels), QStringLiteral("Edit%1g").arg(1 + ch));
        edit->setReadOnly(true);
        edit->setProperty(ShowsProperty, QString::fromUtf8(ChannelCaptions[ch].Shows));
        CheckBoxes[size_t(ch)] = box;
        GraphEdits[size_t(ch)] = edit;
        fields->addWidget(box);
        fields->addWidget(edit);
        // A stretch after each box and field pair spreads the pairs evenly down the panel's
        // height.
        fields->addStretch(1);
        // `ch` is captured by value, so each box reports its own channel.
        connect(box, &QCheckBox::clicked, this,
                [this, ch](bool on) { CheckBoxClick(Channel(ch), on); });
    }

    connect(Chart3, &GraphChart::PlotClicked, this, [this](double x) { Chart3Click(x); });
    // Panning goes straight to the recorder, which moves its axis; the chart follows through
    // `ModelChanged`.
    connect(Chart3, &GraphChart::Panned, &recorder_, &GraphRecorder::PanAxis);
    connect(Chart3, &GraphChart::LegendClicked, this,
            [this] { emit OptionsRequested(int(OptionsPage::Scale)); });
    connect(Chart3, &GraphChart::AxisClicked, this,
            [this] { emit OptionsRequested(int(OptionsPage::Graph)); });

    // What the recorder does, the chart shows.
    connect(&recorder_, &GraphRecorder::PointAdded, this, [this] {
        Chart3->Follow(recorder_.Model());
        // A queued replot lets a burst of added points share one redraw.
        Chart3->replot(QCustomPlot::rpQueuedReplot);
    });
    connect(&recorder_, &GraphRecorder::Cleared, this, [this] {
        // The cursor is hidden before the rebuild, because its position would point at points that
        // no longer exist.
        Chart3->HideCursor();
        Chart3->Rebuild(recorder_.Model());
    });
    connect(&recorder_, &GraphRecorder::ModelChanged, this, [this] {
        Chart3->Rebuild(recorder_.Model());
        Chart3->replot();
    });
    connect(&recorder_, &GraphRecorder::TitleChanged, this, [this](const QStringList& title) {
        Chart3->SetTitle(title);
        Chart3->replot();
    });
    connect(&recorder_, &GraphRecorder::RecordingChanged, this, [this] {
        Chart3->HideCursor();
        Chart3->replot();
    });
    connect(&recorder_, &GraphRecorder::Full, this,
            [this] { seams_.Inform(this, GraphFullMessage.toString()); });
}

// Example: with `ChannelCount` 8 and a 16-pixel font line, the height is 2 × 8 × 16 = 256, one
// line for each box and one for each field.
QSize GraphPage::minimumSizeHint() const
{
    // The boxes and fields beside a chart that keeps some width; in a low page they are squeezed
    // into its height.
    const QSize side = PanelChannels->minimumSizeHint();
    return {side.width() + SideGap + 8 * fontMetrics().averageCharWidth(),
            2 * ChannelCount * fontMetrics().height()};
}

void GraphPage::ShowAtScale(double scale)
{
    Page::ShowAtScale(scale);
    // In a small window the fields' frames would take the height the eight of them need.
    for (QLineEdit* edit : GraphEdits)
        edit->setFrame(scale >= ReadableScale);
    Chart3->UseFont(font());
    PlaceChart();
}

void GraphPage::resizeEvent(QResizeEvent* event)
{
    Page::resizeEvent(event);
    PlaceChart();
}

void GraphPage::PlaceChart()
{
    // `GraphBox` gets the width the panel needs plus the gap, and gives back the chart's rectangle
    // inside the page.
    const PageBox chart =
        GraphBox(width(), height(), PanelChannels->minimumSizeHint().width() + SideGap);
    Chart3->setGeometry(chart.Left, chart.Top, chart.Width, chart.Height);
    // Example: a chart at Left 4 and Width 600 puts the panel at 4 + 600 + 6 − 2 = 608; in an
    // 800-pixel page its width is 800 − 608 − 2 = 190.
    const int left = chart.Left + chart.Width + SideGap - 2;
    // The panel is unsqueezed first, so its size hint is its natural height; it is squeezed again
    // only when that height exceeds the chart's.
    Unsqueeze(PanelChannels);
    PanelChannels->setGeometry(left, chart.Top, std::max(1, width() - left - 2), chart.Height);
    if (PanelChannels->minimumSizeHint().height() > chart.Height)
        SqueezeInto(PanelChannels, PanelChannels->size());
}

void GraphPage::Start()
{
    const TProgramSettings& s = station_.Settings();
    for (int ch = 0; ch < ChannelCount; ++ch)
        CheckBoxes[size_t(ch)]->setChecked(s.SeriesHidden[ch] == 0);
    ApplySettings();
    // The graph is emptied after the settings are applied, so it starts with the new looks.
    ClearGraph();
}

void GraphPage::ApplySettings()
{
    const TProgramSettings& s = station_.Settings();
    ChartLook look;
    for (int ch = 0; ch < ChannelCount; ++ch) {
        look.SeriesColour[size_t(ch)] = s.SeriesColour[ch];
        look.SeriesHidden[size_t(ch)] = s.SeriesHidden[ch] != 0;
        SetFieldColours(GraphEdits[size_t(ch)], ToQColor(s.SeriesColour[ch]),
                        ToQColor(s.ChartBackColour));
    }
    look.FullScale = station_.GraphOptions().FullScale;
    look.BackColour = s.ChartBackColour;
    look.FontColour = s.ChartFontColour;
    look.LineWidth = s.LineWidth;
    look.LegendHidden = s.LegendHidden != 0;
    Chart3->ApplyLook(look);
    // The chart's looks are set before the recorder picks up the same settings.
    recorder_.ApplySettings();
}

void GraphPage::ShowReadings(const ReadingFields& texts, bool stale)
{
    // While frozen, the fields keep the values of a point chosen on the chart.
    if (!recorder_.Frozen()) ShowReadingFields(GraphEdits, texts, stale);
}

void GraphPage::ShowCOCorrected(bool on)
{
    CheckBoxes[ChCO]->setText(on ? QStringLiteral("COкор,%") : BoxCaptions[ChCO]);
}

ReadingFields GraphPage::Fields() const
{
    return ReadingFieldTexts(GraphEdits);
}

void GraphPage::ClearGraph()
{
    recorder_.Clear();
}

void GraphPage::BitBtn7gClick()
{
    // Without a link and outside the demonstration, the page asks for the demonstration before
    // recording starts.
    if (!station_.LinkAlive() && !station_.Demonstration()) emit DemonstrationWanted();
    Chart3->HideCursor();
    recorder_.Start();
    Chart3->replot();
}

void GraphPage::BitBtn6gClick()
{
    Chart3->HideCursor();
    recorder_.Stop();
    Chart3->replot();
}

void GraphPage::Chart3Click(double x)
{
    const std::optional<GraphCursor> cursor = recorder_.PointAt(x);
    // A click that finds no point does nothing.
    if (!cursor) return;
    if (cursor->Failed) {
        emit OptionsRequested(int(OptionsPage::Graph));
        return;
    }
    for (int ch = 0; ch < ChannelCount; ++ch) {
        SetFieldText(GraphEdits[size_t(ch)], cursor->Texts[size_t(ch)]);
        // The fields show a recorded point, so they lose any stale mark left from live readings.
        MarkStale(GraphEdits[size_t(ch)], false);
    }
    Chart3->ShowCursor(cursor->Position);
    Chart3->replot();
}

void GraphPage::CheckBoxClick(Channel channel, bool on)
{
    // The flag is stored in the settings as 0 or 1, which is what `Start` and `ApplySettings` read
    // back.
    station_.Settings().SeriesHidden[channel] = on ? 0 : 1;
    Chart3->SetSeriesVisible(channel, on);
    Chart3->replot();
}

void GraphPage::BitBtn3gClick()
{
    // The question is asked only when the graph holds something unsaved.
    if (recorder_.Unsaved() &&
        seams_.Ask(this, QStringLiteral("Вы действительно хотите стереть текущий график ?")) !=
            UiSeams::Yes)
        return;
    ClearGraph();
}

void GraphPage::BitBtn1gClick()
{
    BitBtn6gClick();
    // Recording is stopped and the freeze lifted before the dialog opens.
    recorder_.SetFrozen(false);
    const QString proposed =
        QDir(station_.Folders().GraphDir).filePath(recorder_.ProposedFileName());
    const QString path = seams_.SaveFileName(this, proposed, SaveFilter, QStringLiteral("dan"));
    if (path.isEmpty()) return;
    // The suffix is lowercased, so "Graph.TXT" is written as text.
    const QString suffix = QFileInfo(path).suffix().toLower();
    QString error;
    bool saved = false;
    if (suffix == QLatin1String("txt")) {
        const GraphFileResult r = recorder_.SaveText(path);
        saved = r.Ok;
        error = r.Error;
    } else if (suffix == QLatin1String("bmp")) {
        saved = Picture(true).save(path, "BMP");
        if (!saved) error = QStringLiteral("не удалось записать файл");
    } else if (suffix == QLatin1String("emf")) {
        saved = SaveEmf(path, error);
    } else {
        GraphFileResult r = recorder_.SaveDan(path);
        // When the file cannot hold every point, the user may keep the newest `DanMaxPoints`;
        // answering no returns without a message.
        if (r.TooManyPoints &&
            seams_.Ask(this, QStringLiteral("В графике %1 точек, а файл графика вмещает не более "
                                            "%2. Сохранить последние %2 точек?\n(Все точки "
                                            "сохраняет текстовый файл.)")
                                 .arg(recorder_.Model().GraphPointCount())
                                 .arg(DanMaxPoints)) == UiSeams::Yes)
            r = recorder_.SaveDan(path, DanOverflow::KeepNewest);
        else if (r.TooManyPoints)
            return;
        saved = r.Ok;
        error = r.Error;
    }
    if (!saved) {
        // A graph that was not written must not look saved.
        seams_.Inform(this, QStringLiteral("График не сохранен: ") + error);
        return;
    }
    // The recorder knows of its own files; a picture is the chart's.
    if (suffix == QLatin1String("bmp") || suffix == QLatin1String("emf")) recorder_.PictureSaved();
}

void GraphPage::BitBtn2gClick()
{
    BitBtn6gClick();
    const QString path = seams_.OpenFileName(this, station_.Folders().GraphDir, OpenFilter);
    if (path.isEmpty()) return;
    const DanLoad load = recorder_.Open(path);
    if (load.Refused) {
        seams_.Inform(this, QStringLiteral("График не открыт: ") + load.Error);
        return;
    }
    // The report takes the vehicle data from the file before any partial-load notice is shown.
    emit ReportDataChanged();
    if (!load.Error.isEmpty())
        seams_.Inform(this, QStringLiteral("График открыт не полностью: ") + load.Error);
}

QImage GraphPage::Picture(bool white)
{
    Chart3->ShowOnWhite(white);
    // The picture has the chart's current on-screen size, and the white background is switched off
    // again at once.
    const QImage image = Chart3->toPixmap(Chart3->width(), Chart3->height()).toImage();
    Chart3->ShowOnWhite(false);
    return image;
}

void GraphPage::BitBtn4gClick()
{
    BitBtn6gClick();
    recorder_.SetFrozen(false);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!seams_.ChoosePrinter(this, printer)) return;
    // At the screen's resolution the chart's fonts keep their size on paper; lines and text stay
    // vectors for the printer.
    printer.setResolution(96);
    printer.setPageOrientation(QPageLayout::Landscape);
    // Paper is as large whatever the window's size: the chart's texts at their base size.
    Chart3->UseFont(BaseFont(this));
    Chart3->ShowOnWhite(true);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const bool started = Chart3->PaintOn(printer, page.size());
    Chart3->ShowOnWhite(false);
    Chart3->UseFont(font());
    Chart3->replot();
    if (!started) seams_.Inform(this, QStringLiteral("Печать не удалась: принтер недоступен."));
}

bool GraphPage::SaveEmf(const QString& path, QString& error)
{
    EmfDevice device(Chart3->size());
    // The result of painting is not checked; only `Save` decides success and fills `error`.
    Chart3->PaintOn(device, Chart3->size());
    return device.Save(path, &error);
}
