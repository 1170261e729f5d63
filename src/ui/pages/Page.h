#pragma once
// What every page of the two views has: the program-wide state and the desktop's seams. A page
// owns its controls, named with their control names, and its handlers.

#include "ui/PageScaling.h"

#include <QWidget>

class Station;
class UiSeams;

class Page : public QWidget {
    Q_OBJECT
public:
    Page(const QString& name, Station& station, UiSeams& seams, QWidget* parent = nullptr)
        : QWidget(parent), station_(station), seams_(seams)
    {
        setObjectName(name);
    }

    // The page at `scale` times its base look (see PageScaling.h), after every change of the
    // window's size; a page adds what follows its own size, such as grid rows and chart texts.
    virtual void ShowAtScale(double scale) { ScalePage(this, scale); }

protected:
    Station& station_;
    UiSeams& seams_;
};
