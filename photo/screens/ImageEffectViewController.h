#pragma once

#include "app/EditorHandOff.h"
#include "app/ImageEffectReplaceProtocol.h"
#include "export/DataPassingToShareController.h"
#include "export/NewSavingMethod.h"
#include "export/SavingtypeMethod.h"
#include "export/savingMethodPass.h"
#include "photo/screens/EditorSession.h"
#include "photo/screens/PhotoEditorState.h"
#include "platform/adkit/FullScreenContentDelegate.h"
#include "platform/graphics/BlendMode.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AlternativeAnchors.h"
#include "platform/ui/UndoHistory.h"
#include "platform/ui/ViewController.h"
#include "share/screens/RateShareEnvironment.h"

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace duet {

class Button;
class CollectionView;
class EditorCanvasView;
class GestureRecognizer;
class ImageView;
class InterstitialAd;
class Label;
class PanGestureRecognizer;
class PinchGestureRecognizer;
class Slider;

// The photo editor: the two photos as two layers on a canvas, the four tools (replace,
// blend, filter, adjust) with their lists, a slider for the current tool, a picker for the
// layer the tools act on, and the save road: the format chooser, the format's sheet with
// the composite, a full-screen ad when one is loaded, then the share screen.
//
// The layers work on copies of the photos reduced to what the canvas shows, so a huge
// photo costs no more than a small one once the editor has opened.
class ImageEffectViewController : public ViewController,
                                  public PhotoEditorInput,
                                  public savingMethodPass,
                                  public NewSavingMethod,
                                  public DataPassingToShareController,
                                  public FullScreenContentDelegate {
    Q_OBJECT
public:
    static constexpr int replaceTool = 0, blendTool = 1, filterTool = 2, adjustTool = 3;
    // The label colour of the active tool and of the chosen adjustment.
    static QColor highlightColor();

    ImageEffectViewController();
    ~ImageEffectViewController() override;

    // PhotoEditorInput: set by the home screen before presenting.
    void setImages(std::vector<ImagePtr> images) override;
    void setReplaceDelegate(std::weak_ptr<ImageEffectReplaceProtocol> delegate) override;

    // State, as the editor keeps it (see EditorTools for the tool fields it shares).
    std::vector<ImagePtr> images;
    int ButtonSelection = blendTool;
    int imagSelection = 0;
    int index = 0;
    int AdjustType = 0;
    float currentsliderValue = 1.0f;
    int bothImgCount = 0;
    ImagePtr finalsaveImage;
    std::optional<std::filesystem::path> finalURL;
    SavingtypeMethod enumType = SavingtypeMethod::JPG;
    std::vector<BlendMode> blendMethod;
    std::vector<std::string> blendName, filterMethod, filterName, AdjustArray,
        adjustNotselectedArray, adjustSelectedArray;
    std::weak_ptr<ImageEffectReplaceProtocol> replaceDelegate;
    std::shared_ptr<InterstitialAd> interstitial;
    // What the share screen reaches outside itself; empty means the app's own.
    RateShareEnvironment shareEnvironment;

    // The canvas model (Backgroundview2images, BackimgView and frontImgview) and its tools.
    EditorSession* session() const { return session_.get(); }
    EditorCanvasView* canvasView() const { return canvasView_; }
    // Every change a person makes here is one step of this history (a slider drag or a
    // gesture from start to end is one), undone with Ctrl+Z or the Undo button.
    UndoHistory& history() const { return *history_; }
    // What the screen shows, in parameters, and the way back to it.
    PhotoEditorState currentState() const;
    void showState(const PhotoEditorState& state);

    // Actions of the layout.
    void backAction(QWidget* sender = nullptr);
    void replaceBtn();
    void BlendBtn();
    void FilterBtn();
    void AdjustBtn();
    void SliderChange(float value);
    void SaveButton();
    void FirstImageAction();
    void SecondImageAction();
    void centerImageAction();
    void pinchWithSender(PinchGestureRecognizer& sender);
    void panGestureAction(PanGestureRecognizer& sender);
    // A row of the list of the active tool was chosen.
    void didSelectRow(int row);
    // Whether the photo of replace row 0 or 1 has been taken out.
    bool isRemoved(int row) const;

    // The save road.
    void passSavingMethod(SavingtypeMethod method) override;
    void openSavingMethod(SavingtypeMethod method) override;
    void passDataToShare(const SaveModelDetails& details) override;
    // The layer stack as one picture at the screen's scale, as it is shown.
    ImagePtr renderComposite() const;
    // The layer stack as it is shown, rendered at the background photo's full pixel size:
    // what the sheets save.
    Result<ImagePtr> renderFullSize() const;
    // True while the full-size picture for a chosen format is being rendered.
    bool isRenderingForSave() const { return renderingForSave_; }

    // The advertisement's outcome: either way the share screen follows.
    void adDidDismissFullScreenContent(InterstitialAd& ad) override;
    void didFailToPresentFullScreenContentWithError(InterstitialAd& ad,
                                                    const Error& error) override;

    void escapePressed() override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadInterstitial();
    void copyCatalogues();
    void prepareWideLayout();
    // Where the canvas may show in the window as it is now.
    Rect canvasRoom();
    void placeCanvas();
    // Shown points per composed point of the canvas.
    double canvasScale() const;
    void layOutCanvas();
    void connectActions();
    void connectReplaceList();
    void connectBlendList();
    void connectFilterList();
    void connectAdjustList();
    void layOutToolBar();
    // Shows tool `tool`'s list and marks its button; the other three go plain.
    void showTool(int tool);
    void setLayerPickerVisible(bool visible, bool centerVisible);
    void markLayer(Button* chosen);
    void selectReplaceRow(int row);
    void removePhoto(int row);
    void takeOut(int row);
    void replaceAndClose(std::optional<int> slot);
    void setEditingToolsEnabled(bool enabled);
    void applySlider(const SliderSetting& setting);
    // Runs `work` on the screen's tool fields gathered in one record, then copies them back.
    void withToolState(const std::function<void(ToolState&)>& work);
    void keepSaved(const SaveModelDetails& details);
    void openShareScreen();
    std::shared_ptr<ImageEffectViewController> self();
    void connectHistory();
    UndoHistory::Readiness historyReadiness() const;
    // Makes `change` and records it as one step (of the continuous change `key`).
    void recordChange(const std::function<void()>& change, UndoStep::MergeKey key = 0);
    Button* layerButton(int target);
    void showRemovals(const PhotoEditorState& state);

    std::unique_ptr<EditorSession> session_;
    AlternativeAnchors wideLayout_;
    bool renderingForSave_ = false;
    // Opens the sheet with the rendered picture, or says why there is none.
    void fullSizeArrived(SavingtypeMethod method, const Result<ImagePtr>& result);
    EditorCanvasView* canvasView_ = nullptr;
    std::array<bool, 2> removedRows_{};
    UndoHistory* history_ = new UndoHistory(this);
    StateRecorder<PhotoEditorState> steps_{
        *history_, [this](const PhotoEditorState& state) { showState(state); }};
    UndoStep::MergeKey sliderKey_ = 0;
    Slider* slider_ = nullptr;
    bool showingState_ = false;
};

} // namespace duet
