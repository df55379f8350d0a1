#pragma once

// Suspends a window's repaint while a size handler moves its controls, then paints it once.

#include <QRect>
#include <QString>

#include <vector>

class QWidget;

namespace Deflicker {

// Repaint modes per control kind: 1000 paints itself whole, 3..999 keeps a caption band of
// that height, anything else is erased with the window.
struct Gadget {
    QWidget* control;
    QString kind;
    QRect rect; // in the window's client coordinates
};

void Init();
int ModeOf(const QString& kind);

void BeginUpdate(int window);
void EndUpdate(bool repaint);
void Repaint(int window);
int CollectGadgets(int window, std::vector<Gadget>& list);

} // namespace Deflicker
