#pragma once
// How the pages are shown: how large, and whether a field's help pops up in the balloon. One
// choice holds for every page window, those open and those opened later; the shell remembers
// it between runs.

#include <QObject>

namespace pages {

// The sizes the zoom commands step through, as a share of the sheet's real size.
inline constexpr double kZoomSteps[] = {0.5, 0.67, 0.75, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0};
inline constexpr double kMinimumZoom = 0.5;
inline constexpr double kMaximumZoom = 2.0;

// A zoom brought within the steps' range; anything that is not a number is the real size.
double boundedZoom(double zoom);
// The step after `zoom` going larger (`steps` > 0) or smaller, from any zoom (a fitted width
// lies between steps): the first step past it, then one more for each further step.
double steppedZoom(double zoom, int steps);

class ViewPreferences : public QObject {
    Q_OBJECT
public:
    static ViewPreferences &instance();

    double zoom() const { return zoom_; }
    // A zoom chosen: it holds until another is, and ends fitting the width.
    void setZoom(double zoom);
    // Ctrl+wheel and the menu: `steps` steps larger or smaller.
    void stepZoom(int steps) { setZoom(steppedZoom(zoom_, steps)); }

    // "Adatta alla larghezza": the page shown keeps its sheet's width fitted to its view while
    // the view changes size (the window, the panel opened beside the page), until another
    // zoom is chosen.
    bool fitsWidth() const { return fitsWidth_; }
    void setFitsWidth(bool fits);
    // The zoom at which the page shown fits its width now; ignored unless fitting.
    void fitTo(double zoom);

    bool showsHelp() const { return showsHelp_; }
    void setShowsHelp(bool shows);

signals:
    void zoomChanged(double zoom);
    void fitsWidthChanged(bool fits);
    void showsHelpChanged(bool shows);

private:
    ViewPreferences() = default;
    void applyZoom(double zoom);
    double zoom_ = 1.0;
    bool fitsWidth_ = false;
    bool showsHelp_ = true;
};

} // namespace pages
