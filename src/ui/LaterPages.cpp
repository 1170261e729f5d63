// Start-up and tick steps of pages that are still to come. Each is called where it belongs and
// does nothing yet; the settings fields they will read are loaded and saved all the same.
#include "ui/MainWindow.h"

// Axes, legend and line widths of the graphs from the settings.
void TForm1::ApplyChartSettings() {}
// Fonts and backgrounds of the readings, report and header fields from the settings.
void TForm1::ApplyWindowColours() {}
// Colours of the analysis page's coloured fields and its display interval.
void TForm1::RestoreAnalysisColours() {}
// What the options dialog sets: full scales, intervals, alarm style.
void TForm1::ApplyOptions() {}
// Builds the exhaust test protocol from the captured readings and the vehicle data.
void TForm1::ClearAndBuildReport() {}
// Reads the last issued type and serial number.
void TForm1::LoadNumberFile() {}
// Fills the pages of the calibration check protocol.
void TForm1::BuildCalibrationPages() {}
// Puts the self-check limits into the spin edits of "АНАЛИЗ".
void TForm1::LoadAnalysisLimits() {}
// Shows or hides each graph line as the settings say.
void TForm1::ShowGraphChannels() {}
// Selects "   K73" in the instrument type list of the calibration pages.
void TForm1::SelectInstrumentType() {}
// Sets the calibration date and time pickers and "Верник 9" from the settings.
void TForm1::RestoreCalibrationPickers() {}
// Shows the selected category's norms and the idle-speed mode on "Нормы".
void TForm1::RefreshNormsDisplay() {}
// Checks the amplitudes and gains after a coefficient pass and shows the verdict.
void TForm1::RefreshAnalysis() {}
// Counts the gas step of the data recording down.
void TForm1::RunGasCountdown() {}
// Writes the graph's title from the channels shown and their full scales.
void TForm1::RebuildGraphTitle() {}
// Opens the options dialog on the page that suits the current page.
void TForm1::ShowOptions() {}
