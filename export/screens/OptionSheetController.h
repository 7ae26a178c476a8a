#pragma once

#include "export/DataPassingToShareController.h"
#include "export/NewSavingMethod.h"
#include "export/SavingtypeMethod.h"
#include "export/savingMethodPass.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ViewController.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace duet {

class ImageView;
class PanGestureRecognizer;
class Queue;

// What every format's option sheet shares: the content it saves, the editor it reports to
// and the format it stands for. An editor sets exactly one of `shareImage` and `videoUrl`,
// and both delegates, before presenting the sheet.
class OptionSheetController : public ViewController, public savingMethodPass {
    Q_OBJECT
public:
    OptionSheetController(std::string interfaceName, SavingtypeMethod format);

    SavingtypeMethod format() const { return format_; }

    ImagePtr shareImage;                           // a composed photo
    std::optional<std::filesystem::path> videoUrl; // a composed video
    ImagePtr tobeSavedimage;                       // what the writer works on, fixed at load
    std::weak_ptr<NewSavingMethod> delegate;
    std::weak_ptr<DataPassingToShareController> savingDelegate;

    void passSavingMethod(SavingtypeMethod method) override;

    // The frame's gestures and rows, as the platform calls them.
    void handlePanGesture(PanGestureRecognizer& pan);
    void handleTopTapWithSender();
    void handlefileTap();

    // Esc is the back action; Enter starts the download.
    void escapePressed() override;
    void returnPressed() override;

    // Where the writers run while the overlay is up. The process's user-initiated queue
    // unless a test installs another (null restores it); returns the previous one.
    static Queue* installWorkQueue(Queue* queue);

protected:
    // The frame's outlet names, which differ from sheet to sheet, and the photo height.
    struct Frame {
        const char* topView = "topView";
        const char* fileTypeView = "fileTypeView";
        const char* infoLabel = nullptr;  // the video notice; none on the MP4 sheet
        const char* infoHeight = nullptr; // its height constraint
        const char* sheetHeight = nullptr;
        double photoHeight = 0;
        const char* downloadButton = "downloadBtn";
        const char* backButton = "backBtn";
        std::vector<const char*> valueBoxes = {}; // bordered like the file-type row
        bool backClearsDim = true;
    };

    // The frame's part of loading: the veil, the working picture (the photo, or the video's
    // frame at 1/30 s with the notice), the radii and borders, and the gestures, with the
    // back and download buttons wired to back() and download().
    void loadFrame(const Frame& frame);

    // Pixels per point of the pictures the writers draw: an editor's composite's own scale,
    // so that it is saved at the pixels the editor rendered it with (the background photo's);
    // one for a video's frame, whose points are the clip's own pixels, so that a 1080p frame
    // is saved at 1920 x 1080 and not blown up by the screen's scale.
    double drawingScale() const;

    // Closes the sheet without telling the editor, clearing the veil first unless the sheet
    // keeps it.
    virtual void back();
    // The format's writer; nothing on a sheet without one.
    virtual void download() {}

    // The check-box rule: "ic_checkbox" becomes "ic_checkbox1" (true), anything else goes
    // back to "ic_checkbox" (false).
    static bool toggleCheckBox(ImageView& box);
    // Calls `handler` on a single tap of the named row.
    void onTap(const char* row, std::function<void()> handler);
    // Reads the slider's range and start from the layout ("minimumValue", "maximumValue",
    // "startValue") and calls `moved` with each value the person picks.
    void wireSlider(const char* name, std::function<void(float)> moved);

    // The overlay with "Please Wait...", blocking the sheet while a writer runs.
    static void showOverlay();
    static void takeDownOverlay();
    // Called once from any thread with the record, or with nothing when the writer failed
    // (it has said why on the console).
    using Done = std::function<void(std::optional<SaveModelDetails>)>;
    // Shows the overlay and starts `start` on the work queue. Back on the main queue the
    // overlay goes; a record goes to the editor, and nothing leaves the sheet as it was. One
    // download at a time; the sheet lives until its writer is back.
    void downloadBehindOverlay(std::function<void(Done)> start);
    // The same for a writer that finishes before it returns.
    void downloadBehindOverlay(std::function<std::optional<SaveModelDetails>()> write);
    // Takes the overlay down and, with a record, hands it to the editor.
    void finishDownload(std::optional<SaveModelDetails> details);
    // Hands the record to the editor; the editor closes the sheet.
    void handOff(const SaveModelDetails& details);

    void setDimmed(bool dimmed);
    bool isDownloading() const { return downloading_; }
    void setDownloading(bool downloading) { downloading_ = downloading; }

private:
    SavingtypeMethod format_;
    Frame frame_;
    bool downloading_ = false;
};

} // namespace duet
