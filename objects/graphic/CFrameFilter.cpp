#include "objects/graphic/CFrameFilter.h"

#include "graphics/CGraphicsObject.h"
#include "graphics/CInvalidateObserver.h"
#include "media/CAnimo.h"
#include "media/CFrame.h"
#include "shell/CWindow.h"

#include <algorithm>

namespace {

bool sameSize(const CXSize& a, const CXSize& b) { return a.width == b.width && a.height == b.height; }

} // namespace

// What the filter did to one picture (a single picture, or one frame of an animation).
struct CFrameFilter::Slot {
    std::shared_ptr<CFrame> frame;  // an animation's frame, held while the slot is taken
    bool taken = false;             // the frame is filtered and its state kept
    bool kept = false;              // a state to undo is kept
    bool packed = false;            // the filter unpacked a run-length picture: undo packs it again
    char* pixels = nullptr;         // the replaced pixels (owned while kept, unless packed)
    char* alpha = nullptr;          // the replaced alpha plane (owned while kept, unless packed)
    int alphaSize = 0;
    CXSize size;
    CXPoint position;
    CXPoint offset;                 // a frame's position offset and where its bitmap stood
    CXPoint bitmapPosition;
    int bpp = 0;
    const char* given = nullptr;    // what the filter gave the picture, to know it still shows it
    const char* givenAlpha = nullptr;
    CXSize givenSize;
};

// One linked object, watched for its destruction.
struct CFrameFilter::Entry : public CInvalidateObserver {
    Entry(CFrameFilter* owner, CGraphicsObject* watched, CAnimo* animation)
        : filter(owner), object(watched), animo(animation) {
        object->addInvalidateObserver(this);
    }
    ~Entry() override { leaveAllSubjects(); }
    void onInvalidate(CGraphicsObject*, CXRect*) override {}
    void onDestroy(CGraphicsObject*) override { filter->dropDestroyed(this); }

    CFrameFilter* filter;
    CGraphicsObject* object;
    CAnimo* animo;              // the same object as an animation, or null for a single picture
    std::vector<Slot> slots;    // one per picture or frame
    int index = -1;             // the frame filtered last (an animation with a backup)
    bool backup = false;        // CANUNDO was set at LINK
};

CFrameFilter::CFrameFilter(CWindow* window, CFrameOperations::Kind kind) : m_window(window), m_kind(kind) {}

CFrameFilter::~CFrameFilter() {
    // Links go without undo; what was kept is freed. Leaving the animations' observers is the observer
    // base's part.
    while (!m_entries.empty()) {
        Entry* entry = m_entries.back().get();
        for (Slot& slot : entry->slots) giveBack(nullptr, slot, false);
        m_entries.pop_back();
    }
}

void CFrameFilter::setProperty(const CXString& name, const CXString& value) {
    if (m_kind == CFrameOperations::NONE) return;
    CFrameOperations::setProperty(m_kind, m_params, name, value);
}

bool CFrameFilter::layout565() const { return m_window == nullptr || m_window->GetBpp() == 0 || m_window->GetBpp() == 16; }

CFrameFilter::Entry* CFrameFilter::find(const CGraphicsObject* object) const {
    for (const auto& entry : m_entries)
        if (entry->object == object) return entry.get();
    return nullptr;
}

bool CFrameFilter::isLinked(CGraphicsObject* object) const { return object != nullptr && find(object) != nullptr; }

void CFrameFilter::erase(Entry* entry) {
    auto found = std::find_if(m_entries.begin(), m_entries.end(), [entry](const auto& e) { return e.get() == entry; });
    if (found != m_entries.end()) m_entries.erase(found);
}

void CFrameFilter::link(CGraphicsObject* object, bool animation) {
    if (object == nullptr || m_kind == CFrameOperations::NONE) return;
    if (m_params.oneAtATime) unlinkAll();
    if (find(object) != nullptr) return;
    CAnimo* animo = animation ? dynamic_cast<CAnimo*>(object) : nullptr;
    m_entries.push_back(std::make_unique<Entry>(this, object, animo));
    Entry* entry = m_entries.back().get();
    const bool keep = m_params.canUndo;
    if (animo == nullptr) {
        entry->slots.resize(1);
        entry->index = 0;
        apply(object, entry->slots[0], keep, object->GetClippingRect());
        return;
    }
    const int frames = animo->GetNOF();
    entry->slots.resize(static_cast<size_t>(std::max(frames, 0)));
    entry->backup = keep;
    if (m_params.currentFrame) {
        const int current = animo->Current();
        if (current >= 0 && current < frames) {
            applyToFrame(entry, current, keep);
            if (keep) entry->index = current;
        }
    } else {
        for (int i = 0; i < frames; ++i) applyToFrame(entry, i, keep);
    }
    animo->clearLastRefreshed();
    animo->addNotifier(this);
    animo->Set(animo->Current(), false);
    animo->Invalidate();
}

void CFrameFilter::applyToFrame(Entry* entry, int i, bool keep) {
    CAnimo* animo = entry->animo;
    std::shared_ptr<CFrame> frame = animo->shareFrame(i);
    if (frame == nullptr || static_cast<size_t>(i) >= entry->slots.size()) return;
    Slot& slot = entry->slots[static_cast<size_t>(i)];
    // The operation sees the animation's clipping rectangle (NEGATIVE works inside it).
    const CXRect clip = animo->GetClippingRect();
    const CXRect own = frame->GetClippingRect();
    frame->SetClippingRect(clip);
    const bool done = apply(frame.get(), slot, keep, clip);
    frame->SetClippingRect(own);
    if (done && keep) {
        slot.frame = std::move(frame);
        slot.taken = true;
    }
}

bool CFrameFilter::apply(CGraphicsObject* picture, Slot& slot, bool keep, const CXRect& clip) {
    if (picture == nullptr || !picture->ownsData()) return false;
    picture->bringBackCompressed();
    const _compression held = picture->GetCompression();
    if (held != COMPRESSION_NONE && held != COMPRESSION_RLE) picture->DeCompress();
    bool unpacked = false;
    if (picture->GetCompression() == COMPRESSION_RLE) {
        picture->unpack();
        unpacked = true;
    }
    char* pixels = picture->GetDataPtr();
    CFrameOperations::Picture in;
    in.pixels = pixels;
    in.alpha = picture->GetChannelAlpha();
    in.width = picture->Width();
    in.height = picture->Height();
    in.bpp = picture->GetBpp();
    in.layout565 = layout565();
    in.clip = clip;
    CFrameOperations::Result out;
    const bool readable = picture->GetCompression() == COMPRESSION_NONE && picture->GetPixelSize() == 2 &&
                          pixels != nullptr && picture->GetPitch() <= picture->Width();
    if (!readable || !CFrameOperations::run(m_kind, m_params, in, out)) {
        if (unpacked) picture->pack(true);
        return false;
    }
    const bool newAlpha = CFrameOperations::replacesAlpha(m_kind) && out.alpha != nullptr;
    char* oldAlpha = picture->GetChannelAlpha();
    // A kept plain picture's buffers go to the slot; a packed one's expanded buffers are freed, since packing
    // it again brings its packed bytes back.
    const bool keepBuffers = keep && !unpacked;
    if (keep) {
        slot.kept = true;
        slot.packed = unpacked;
        slot.pixels = keepBuffers ? pixels : nullptr;
        slot.alpha = keepBuffers && newAlpha ? oldAlpha : nullptr;
        slot.alphaSize = picture->GetChannelSize(3);
        slot.size = picture->Size();
        slot.position = picture->GetPosition();
        if (auto* frame = dynamic_cast<CFrame*>(picture)) {
            slot.offset = frame->getPosOffset();
            slot.bitmapPosition = frame->getBitmapPosition();
        }
        slot.bpp = picture->GetBpp();
    }
    picture->SetDataPtr(out.pixels.release());
    if (!keepBuffers) delete[] pixels;
    if (newAlpha) {
        picture->AlphaChannel(out.alpha.release());
        if (!keepBuffers) delete[] oldAlpha;
    }
    if (CFrameOperations::replacesGeometry(m_kind)) {
        picture->setSize(CXSize(out.width, out.height));
        picture->SetPitch(out.width);
        if (picture->GetChannelAlpha() != nullptr) picture->GetChannelSize(3) = out.width * out.height;
        if (out.move.x != 0 || out.move.y != 0) picture->Move(out.move.x, out.move.y);
    }
    slot.given = picture->GetDataPtr();
    slot.givenAlpha = picture->GetChannelAlpha();
    slot.givenSize = picture->Size();
    return true;
}

void CFrameFilter::giveBack(CGraphicsObject* picture, Slot& slot, bool restore, bool repack) {
    if (picture == nullptr && slot.frame != nullptr) picture = slot.frame.get();
    const bool shows = picture != nullptr && slot.kept && picture->GetDataPtr() == slot.given &&
                       picture->GetChannelAlpha() == slot.givenAlpha && sameSize(picture->Size(), slot.givenSize);
    // A packed frame let go is packed again even without undo: its packed bytes are the original (with the
    // size and place that go with them).
    if ((restore || (repack && slot.packed)) && shows) {
        picture->Invalidate();
        const bool geometry = CFrameOperations::replacesGeometry(m_kind);
        if (geometry) {
            picture->setSize(slot.size);
            picture->SetPitch(slot.size.width);
            picture->SetPosition(slot.position);
            if (auto* frame = dynamic_cast<CFrame*>(picture)) {
                frame->SetPosOffset(slot.offset.x, slot.offset.y);
                frame->placeBitmap(slot.bitmapPosition);
            }
        }
        if (slot.packed) {
            // Packing frees the filtered buffers and brings the packed bytes back.
            picture->pack(true);
        } else {
            delete[] picture->GetDataPtr();
            picture->SetDataPtr(slot.pixels);
            slot.pixels = nullptr;
            if (CFrameOperations::replacesAlpha(m_kind) && slot.alpha != nullptr) {
                delete[] picture->GetChannelAlpha();
                picture->AlphaChannel(slot.alpha);
                picture->GetChannelSize(3) = slot.alphaSize;
                slot.alpha = nullptr;
            }
            picture->SetBpp(slot.bpp);
        }
        picture->Invalidate();
    }
    delete[] slot.pixels;
    delete[] slot.alpha;
    slot = Slot();
}

void CFrameFilter::remove(Entry* entry) {
    const bool restore = m_params.canUndo;
    if (entry->animo != nullptr) {
        CAnimo* animo = entry->animo;
        animo->Invalidate();
        animo->removeNotifier(this);
        animo->clearLastRefreshed();
        // The frame taken as the one shown is let go as a tick lets it go.
        for (size_t i = 0; i < entry->slots.size(); ++i) {
            const bool shown = m_params.currentFrame && static_cast<int>(i) == entry->index;
            if (entry->slots[i].taken) giveBack(nullptr, entry->slots[i], restore, shown);
        }
        entry->object->Invalidate();
        erase(entry);
        animo->Set(animo->Current(), false);
        animo->Invalidate();
        return;
    }
    for (Slot& slot : entry->slots) giveBack(entry->object, slot, restore);
    entry->object->Invalidate();
    erase(entry);
}

void CFrameFilter::dropDestroyed(Entry* entry) {
    // The object is going: it is not touched. An animation's frames may live on with other animations that
    // share them, and get their own pixels back with undo.
    for (Slot& slot : entry->slots) giveBack(slot.frame != nullptr ? slot.frame.get() : nullptr, slot, m_params.canUndo && slot.frame != nullptr);
    erase(entry);
}

void CFrameFilter::unlink(CGraphicsObject* object) {
    if (Entry* entry = object != nullptr ? find(object) : nullptr) remove(entry);
}

void CFrameFilter::unlinkAll() {
    std::vector<CGraphicsObject*> objects;
    for (const auto& entry : m_entries) objects.push_back(entry->object);
    for (CGraphicsObject* object : objects) unlink(object);
}

bool CFrameFilter::onPlayableTick(CPlayable* playable) {
    Entry* entry = nullptr;
    for (const auto& e : m_entries)
        if (e->animo != nullptr && static_cast<CPlayable*>(e->animo) == playable) entry = e.get();
    if (entry == nullptr || !m_params.currentFrame || !entry->backup) return false;
    CAnimo* animo = entry->animo;
    const int current = animo->Current();
    if (current < 0 || static_cast<size_t>(current) >= entry->slots.size()) return false;
    if (entry->slots[static_cast<size_t>(current)].taken) return false;
    if (entry->index >= 0 && static_cast<size_t>(entry->index) < entry->slots.size()) {
        Slot& previous = entry->slots[static_cast<size_t>(entry->index)];
        if (previous.taken) giveBack(nullptr, previous, m_params.canUndo, true);
    }
    entry->index = current;
    applyToFrame(entry, current, m_params.canUndo);
    animo->clearLastRefreshed();
    return false;
}
