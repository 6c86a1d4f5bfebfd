#pragma once
#include "core/CXPoint.h"
#include "script/CMC_Object.h"
#include "shell/CMouseListener.h"

#include <memory>

class CMC_ObjectsContainer;
class CMElement;
class CPattern;
class CWindow;
class CXArchive;

// PATTERN (type 2021): a grid of other objects' pictures in cells and
// layers, drawn by the pattern wherever it stands (CPattern). The grid holds
// the pictures without owning them; a picture that is destroyed leaves it.
// The object takes the pointer over its whole rectangle as a mouse listener
// at priority 0 once a pointer event is bound ("ONCLICK^LEFT", "ONFOCUSON",
// ...), while it is visible; a click inside is taken, a release passed on.
//
// The pattern is queued on the refresh screen only with TOCANVAS. A finished
// PATTERN (done) empties its grid, leaves the screen and the window's mouse
// listeners.
//
// Stored form: the common head, visibility, queue priority (-1 unqueued),
// width, height, cell width, cell height and layer count; the grid is not
// stored.
class CMC_Pattern : public CMC_Object, public CMouseListener {
public:
    static constexpr int TYPE = 2021;

    /// From a definition element: the eight keys, the pattern made (and queued with TOCANVAS), the events bound.
    CMC_Pattern(CMC_ObjectsContainer* container, CMElement* element);
    /// An empty object without a pattern for the binary form to fill: name "temp", sizes 0.
    explicit CMC_Pattern(CMC_ObjectsContainer* container);
    /// Leaves the window's mouse listeners and deletes the pattern (its objects are not touched).
    ~CMC_Pattern() override;

    using CMC_Object::onSignal;

    /// True: the grid lets go of the scene's pictures before they are finished.
    bool doneFirst() override;
    /// Empties the grid, leaves the screen and the mouse listeners, then the common done ("ONDONE").
    bool done(bool flag) override;
    /// "ONINIT", "ONDONE", "ONSIGNAL", "ONFOCUSON", "ONFOCUSOFF", "ONCLICK", "ONRELEASE".
    CXString** getBehavioursList() override;
    /// Always true; binding a pointer event makes the object join the window's mouse listeners at priority 0.
    bool verifyBehaviour(const CXString& key) override;
    /// The eight fields of the stored form, written or read by the archive's direction.
    void serialize(CXArchive* archive) override;
    /// The pattern.
    CGraphicsObject* graphicsObject() override;

    /// Fires the focus events as the pointer enters and leaves the rectangle; never consumes the move.
    bool onMouseMove(CXPoint point) override;
    /// Inside the rectangle: "ONCLICK^button", else "ONCLICK"; the click is taken.
    bool onClick(int button, CXPoint point) override;
    /// Inside the rectangle: "ONRELEASE^button", else "ONRELEASE"; the release goes on.
    bool onRelease(int button, CXPoint point) override;
    using CMouseListener::onClick;
    using CMouseListener::onRelease;

    /// Enables or disables the pointer events and the cursor changes.
    void setAsButton(bool enabled, bool cursor);
    /// The pattern, or null.
    CPattern* getPattern() const { return m_pattern.get(); }
    /// Whether the object joined the window's mouse listeners.
    bool isListening() const { return m_listening; }
    /// The WIDTH field.
    int getWidthField() const { return m_width; }
    /// The HEIGHT field.
    int getHeightField() const { return m_height; }
    /// The cell width of the definition.
    int getCellWidthField() const { return m_cellWidth; }
    /// The cell height of the definition.
    int getCellHeightField() const { return m_cellHeight; }

private:
    // Makes the pattern from the fields with the layer count, sets its visibility and, when queued, puts it
    // on the refresh screen at the priority (whatever its sign).
    void makePattern(int layers, bool visible, int priority, bool queued);
    // Whether the pointer handlers act: enabled, a visible pattern, and the event's flag set.
    bool takesPointer(bool flag) const;
    // Whether the point lies in the pattern's bounding box.
    bool inside(CXPoint point) const;
    // Leaves the window's mouse listeners.
    void stopListening();

    std::unique_ptr<CPattern> m_pattern;
    CWindow* m_window = nullptr;
    bool m_listening = false;
    bool m_pointerInside = false;
    bool m_pointerEnabled = true;
    bool m_cursorEnabled = true;
    int m_width = 0;
    int m_height = 0;
    int m_cellWidth = 0;
    int m_cellHeight = 0;
};
