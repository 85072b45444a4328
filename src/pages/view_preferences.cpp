/*
 * Holds one shared set of view settings and signals only real changes. Chosen and fitted zooms
 * both end in applyZoom(), which bounds them; only a chosen one switches fitting off.
 */
#include "pages/view_preferences.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace pages {

namespace {
// Zooms this close are the same: a fitted zoom must not stop a step short of its neighbour.
constexpr double kSame = 0.005;
} // namespace

double boundedZoom(double zoom)
{
    // Clamping would let NaN through, and NaN never equals the stored zoom.
    if (!std::isfinite(zoom))
        return 1.0;
    return std::clamp(zoom, kMinimumZoom, kMaximumZoom);
}

double steppedZoom(double zoom, int steps)
{
    zoom = boundedZoom(zoom);
    const int count = int(std::size(kZoomSteps));
    for (; steps > 0; --steps) {
        int i = 0;
        // From 0.93 one step up gives 1.0; from 0.897 it also gives 1.0, since 0.9 lies within the
        // tolerance. Stopping at the last entry keeps 2.0 at 2.0.
        while (i < count - 1 && kZoomSteps[i] <= zoom + kSame)
            ++i;
        zoom = std::max(zoom, kZoomSteps[i]);
    }
    for (; steps < 0; ++steps) {
        int i = count - 1;
        while (i > 0 && kZoomSteps[i] >= zoom - kSame)
            --i;
        zoom = std::min(zoom, kZoomSteps[i]);
    }
    return zoom;
}

ViewPreferences &ViewPreferences::instance()
{
    static ViewPreferences preferences;
    return preferences;
}

void ViewPreferences::setZoom(double zoom)
{
    // Fitting ends first, so a fitTo() made in response to the zoom signal is ignored.
    setFitsWidth(false);
    applyZoom(zoom);
}

void ViewPreferences::setFitsWidth(bool fits)
{
    if (fits == fitsWidth_)
        return;
    fitsWidth_ = fits;
    emit fitsWidthChanged(fits);
}

void ViewPreferences::fitTo(double zoom)
{
    if (fitsWidth_)
        applyZoom(zoom);
}

void ViewPreferences::applyZoom(double zoom)
{
    zoom = boundedZoom(zoom);
    if (zoom == zoom_)
        return;
    zoom_ = zoom;
    emit zoomChanged(zoom_);
}

void ViewPreferences::setShowsHelp(bool shows)
{
    if (shows == showsHelp_)
        return;
    showsHelp_ = shows;
    emit showsHelpChanged(shows);
}

} // namespace pages
