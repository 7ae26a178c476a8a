#pragma once

#include "export/savingMethodPass.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace duet {

class CollectionView;
class PanGestureRecognizer;

// The format chooser: a sheet of seven rows, one per output format. Picking a row closes
// the chooser and, once it has gone, tells its owner which format was picked.
class SavingTypeController : public ViewController {
    Q_OBJECT
public:
    // No row carries the check mark.
    static constexpr int noSelection = 8;
    static constexpr double rowHeight = 60;

    SavingTypeController();

    // Set by the opener before presenting.
    std::weak_ptr<savingMethodPass> delegate;
    int selectedIndex = noSelection;
    bool isimage = true;

    void viewDidLoad() override;
    void escapePressed() override;

    void handleTopTapWithSender();
    void handlePanGesture(PanGestureRecognizer& pan);
    void didSelectItem(int item);

private:
    void configureRows(CollectionView& rows);
    void closeWithoutTelling();
};

} // namespace duet
