#pragma once
// The status bar's link panel: "Связь", the port label, the search gauge and the verdict label;
// the printer status beside it; and the demonstration's click and look (the demonstration itself
// is `Demonstration`, src/measure).

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class Demonstration;
class Station;
class TForm2;
class UiSeams;

class LinkPanel : public QObject {
    Q_OBJECT
public:
    // The widgets become children of `bar`; `portDialog` makes the port dialog on demand.
    LinkPanel(Station& station, UiSeams& seams, Demonstration& demo, QWidget* bar,
              std::function<TForm2*()> portDialog);
    ~LinkPanel() override;
    // The link panel and the printer panel, in this order, take the bar's width.
    void AddTo(QStatusBar* bar);

    void BitBtn1SClick();    // "Связь"
    void N11Click();         // "Переключить порт" and a click on the port label
    void N6Click();          // hidden "Подключиться"
    void Jnrkxbnmcz1Click(); // hidden "Отключиться"
    // What the probing did, on the labels, the gauge and "Связь".
    void ShowLinkStatus();
    // Green while answers arrive, red otherwise.
    void ShowLinkAlive(bool alive);
    void SetGauge(int percent);
    void SetGaugeColour(uint32_t bgr);
    void ShowPrinterStatus(const QString& text);
    // The link panel or, on "Принтер", the printer panel. The gauge goes with the panel shown:
    // the port search and the printer jobs both show their progress on it.
    void ShowPanels(bool linkPanel, bool printerPanel);
    // The self-check's verdict line `Label2S`: its text, and its colour unless it keeps the one it
    // has; the mouse leaving it brings that colour back.
    void ShowVerdict(const QString& text, std::optional<uint32_t> bgr);
    // The verdict line is shown in the adjustment view only.
    void SetVerdictShown(bool on);

    void DemoClick(); // starts the demonstration
    bool DemoRunning() const;

signals:
    void Label2SClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The demonstration's caption in the port label, or the label given back to the link.
    void ShowDemonstration(bool running);

    QWidget* Panel2S;
    QWidget* Panel3S;
    QPushButton* BitBtn1S; // "Связь"
    QLabel *Label1S, *Label2S, *Label3S;
    QProgressBar* Gauge1S;

    Station& station_;
    UiSeams& seams_;
    Demonstration& demo_;
    std::function<TForm2*()> portDialog_;
    uint32_t verdictColour_ = 0; // black
    QHBoxLayout *linkLayout_, *printerLayout_;
};
