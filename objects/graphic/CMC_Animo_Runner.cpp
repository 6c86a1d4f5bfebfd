/*
 * Carries out the script methods of an ANIMO object, chosen by number. A call passes through a
 * fixed chain: numbers outside the range go to the base runner, two methods that need no animation
 * are served on the object itself, methods shared with other graphic types go to
 * CMC_GraphicMethods, and the rest reach runAnimation and then runGraphic. Playback, events,
 * frames and sound are handled in the former, position, size, pixels and looks in the latter. A
 * null result means that the method gives the script no value. Text and number arguments are often
 * both accepted, and the argument's type then selects the lookup.
 */
#include "objects/graphic/CMC_Animo_Runner.h"

#include "core/CXVector.h"
#include "core/WrapInt.h"
#include "graphics/CRefreshScreen.h"
#include "media/CAnimo6.h"
#include "media/CFrame.h"
#include "media/_anmFrameInfo3.h"
#include "objects/graphic/CMC_Animo.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "script/CMC_Integer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Scene.h"
#include "script/CMC_String.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"
#include "shell/CUnit6.h"

namespace {

using M = CMC_GraphicMethods;
using tandrel::wrapAdd;
using tandrel::wrapSub;

// The numbers are the keys that run and its two switches compare with their enumerators, so they
// must agree with them. run accepts only SHOW to GETENDY: a method added past the end also needs
// that upper bound moved.
constexpr CMC_Runner::MethodName kNames[] = {
    {"SHOW", 1}, {"HIDE", 2}, {"PAUSE", 3}, {"RESUME", 4}, {"SETPOSITION", 5}, {"MOVE", 6}, {"LOAD", 7},
    {"CLEARCLIPPING", 8}, {"SETCLIPPING", 9}, {"PLAY", 10}, {"SETFRAME", 11}, {"STOP", 12}, {"ISPLAYING", 13},
    {"GETPOSITIONX", 15}, {"GETPOSITIONY", 16}, {"GETWIDTH", 17}, {"GETHEIGHT", 18}, {"GETFRAME", 19},
    {"GETFRAMENAME", 20}, {"GETFRAMENO", 21}, {"GETEVENTNAME", 22}, {"ISNEAR", 23}, {"ISINSIDE", 24},
    {"PLAYRAND", 25}, {"MONITORCOLLISION", 26}, {"REMOVEMONITORCOLLISION", 27}, {"SETFORWARD", 28},
    {"SETBACKWARD", 29}, {"NEXTFRAME", 30}, {"PREVFRAME", 31}, {"SETPRIORITY", 32}, {"GETALPHA", 33},
    {"GETPIXEL", 34}, {"SETFPS", 35}, {"MERGEALPHA", 36}, {"INVALIDATE", 37}, {"GETCURRFRAMEPOSX", 38},
    {"GETCURRFRAMEPOSY", 39}, {"GETCENTERX", 40}, {"GETCENTERY", 41}, {"GETNOE", 42}, {"GETNOF", 43},
    {"GETNOFINEVENT", 44}, {"GETMAXWIDTH", 45}, {"GETMAXHEIGHT", 46}, {"ISVISIBLE", 47}, {"GETCFRAMEINEVENT", 48},
    {"SETASBUTTON", 49}, {"SETONFF", 50}, {"SETOPACITY", 51}, {"SETVOLUME", 52}, {"SETPAN", 53}, {"SETFREQ", 54},
    {"SETANCHOR", 55}, {"SETFRAMENAME", 56}, {"GETPRIORITY", 57}, {"FLIPH", 58}, {"FLIPV", 59},
    {"RESETFLIPS", 60}, {"DRAWONTO", 61}, {"PLAYREVERSE", 62}, {"NPLAY", 63}, {"ISAT", 64}, {"GETOPACITY", 65},
    {"GETANCHOR", 66}, {"GETEVENTNUMBER", 67}, {"GETFPS", 68}, {"REPLACECOLOR", 69}, {"GETENDX", 70},
    {"GETENDY", 71},
};

CMC_Variable* integer(int value) { return CMC_VariableFactory::pooledInteger(value); }
CMC_Variable* boolean(bool value) { return CMC_VariableFactory::pooledBool(value); }
CMC_Variable* text(const CXString& value) { return CMC_VariableFactory::pooledText(value); }

// The frame rectangle: where the current frame is drawn (its clipping aside); empty at (0, 0) without a frame.
CXRect frameRect(CAnimo6* animation) {
    if (animation->GetFrame(-1) == nullptr) return CXRect(0, 0, 0, 0);
    const CXRect clip = animation->GetClippingRect();
    // Clipping would cut the box, so it is set to zero while the box is read and then put back
    // from the copy taken above. The animation is therefore changed for a moment, and a return
    // added between the two calls would lose the script's clipping.
    animation->SetClippingRect(0, 0, 0, 0);
    const CXRect box = animation->GetBoundingBox();
    animation->SetClippingRect(clip.left, clip.top, clip.right, clip.bottom);
    return box;
}

// Differences and sums of coordinates wrap as every coordinate of the engine does.
CXSize sizeOf(const CXRect& r) { return CXSize(wrapSub(r.right, r.left), wrapSub(r.bottom, r.top)); }

} // namespace

// The numbers of the shared methods are worked out once from the name table, and run searches them
// on each call.
CMC_Animo_Runner::CMC_Animo_Runner() : m_common(M::commonNumbers(kNames)) {}

void CMC_Animo_Runner::prepareMthHashSet() {
    // The base names are registered as well, because run passes numbers outside its own range on
    // to CMC_Runner.
    CMC_Runner::prepareMthHashSet();
    registerMethods(kNames);
}

bool CMC_Animo_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pAnimoRunner,
                                             CMC_RunnerFactory::make<CMC_Animo_Runner>);
}

int CMC_Animo_Runner::volumeOf(int value) {
    // Amounts to (value - 800) * 4: 800 gives 0, 400 gives -1600, and 25 gives -3100, which
    // becomes -10000. Values above 800 give positive results with no upper limit here. The product
    // is formed in 64 bits, since multiplying by 3200 would leave the range of int for values
    // beyond roughly 671,000.
    const int volume = static_cast<int>((static_cast<long long>(value) - 800) * 3200 / 800);
    return volume <= -3100 ? -10000 : volume;
}

int CMC_Animo_Runner::panOf(int value) {
    // Amounts to (value - 400) * 2, with 400 as the centre: 0 gives -800 and 800 gives 800. The
    // ends are reached far outside that span, at -1150 (-3100, turned into -10000) and at 1950
    // (3100, turned into 10000).
    const int pan = static_cast<int>((static_cast<long long>(value) - 400) * 3200 / 800 / 2);
    if (pan <= -3100) return -10000;
    if (pan >= 3100) return 10000;
    return pan;
}

// A number is returned unchecked, so the callers must deal with values below -1 themselves. A name
// is looked up, and one that is not found yields the missing value; GETFRAMENAME and GETFRAMENO
// pass -1 for it.
int CMC_Animo_Runner::eventOf(CAnimo6* animation, CXVector* parameters, int index, int missing) {
    if (M::isIntegerArg(this, parameters, index)) return M::intArg(this, parameters, index);
    const int found = animation->GetEventNo(M::textArg(this, parameters, index));
    return found >= 0 ? found : missing;
}

CMC_Result CMC_Animo_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                 CXVector* parameters) {
    if (method < SHOW || method > GETENDY) return CMC_Runner::run(method, target, container, parameters);
    // The cast gives null both for a null target and for an object of another type, and either
    // ends the call without a value.
    auto* animo = dynamic_cast<CMC_Animo*>(target);
    if (animo == nullptr || container == nullptr) return nullptr;
    // Must come before the test for an animation, since an object without one gets it through
    // LOAD. The true asks for the file to be read at once.
    if (method == LOAD) {
        animo->load(M::textArg(this, parameters, 0), true);
        return nullptr;
    }
    if (method == SETONFF) {
        // Called without an argument, the method switches the first-frame hit area on.
        animo->setOnFirstFrame(M::count(parameters) >= 1 ? M::boolArg(this, parameters, 0) : true);
        return nullptr;
    }
    // Everything else works on the animation; an object without one does nothing.
    CAnimo6* animation = animo->getAnimo();
    if (animation == nullptr) return nullptr;
    // Shared methods are answered before the switches, so a case added below for a number in
    // m_common would not be reached. The lambda lets the shared code end collision watching
    // without knowing the type CMC_Animo.
    if (const M::CommonName* common = M::findCommon(m_common, method))
        return M::runCommon(common->method, animation, animo, [animo] { animo->removeCollisionsMonitoring(); },
                            container, this, parameters);
    // Null stands both for a method that ran without a value and for a number runAnimation does
    // not handle, so runGraphic is called in both cases. The two switches must therefore share no
    // number, or a method without a value would run twice.
    CMC_Variable* result = runAnimation(method, animo, animation, container, parameters);
    if (result != nullptr) return result;
    return runGraphic(method, animo, animation, container, parameters);
}

CMC_Variable* CMC_Animo_Runner::runAnimation(int method, CMC_Animo* animo, CAnimo6* animation,
                                             CMC_ObjectsContainer* container, CXVector* parameters) {
    const int n = M::count(parameters);
    switch (method) {
        case PAUSE: animation->pause(); return nullptr;
        case RESUME: animation->resume(); return nullptr;
        case PLAY:
            if (n >= 1) {
                const CXString name = M::textArg(this, parameters, 0);
                // The object joins the notifiers before Play so that a start reported during that
                // call can already reach it and fire ONSTARTED.
                animation->addNotifier(animo);
                animation->Play(name, 0, 15);
            } else {
                animation->play();
            }
            return nullptr;
        case NPLAY: {
            const int e = M::intArg(this, parameters, 0);
            // A missing start frame is passed as -1 here, whereas PLAY passes 0.
            const int start = n >= 2 ? M::intArg(this, parameters, 1) : -1;
            animation->Play(animation->GetEventName(animation->GetEventNo(e)), start, 0);
            return nullptr;
        }
        case PLAYREVERSE: {
            const int start = n >= 2 ? M::intArg(this, parameters, 1) : -1;
            // A number is first turned into the event's name, while text is used as it stands. An
            // argument of another type plays nothing.
            if (M::isIntegerArg(this, parameters, 0))
                animation->playReverse(animation->GetEventName(animation->GetEventNo(M::intArg(this, parameters, 0))),
                                       start);
            else if (M::isStringArg(this, parameters, 0))
                animation->playReverse(M::textArg(this, parameters, 0), start);
            return nullptr;
        }
        case PLAYRAND: {
            CUnit6* unit = CMC_Scene::getDefUnit();
            // The animation is not started here but handed to the default unit with the event name
            // from argument 0 and the two numbers from arguments 1 and 2. Without a default unit
            // nothing happens.
            if (unit != nullptr)
                unit->addRandomPlayable(animation, static_cast<double>(M::intArg(this, parameters, 1)),
                                        M::intArg(this, parameters, 2), M::textArg(this, parameters, 0));
            return nullptr;
        }
        // STOP without an argument does the same as STOP with TRUE.
        case STOP: animation->stop(n >= 1 ? M::boolArg(this, parameters, 0) : true); return nullptr;
        case SETFRAME:
            // Exactly two arguments address a frame within an event; any other count addresses a
            // frame of the whole animation. SETFRAME with no argument goes to frame 0, with 5 to
            // frame 5, and a negative number changes nothing.
            if (n == 2) {
                int e = 0;
                if (M::isIntegerArg(this, parameters, 0)) {
                    e = M::intArg(this, parameters, 0);
                } else {
                    e = animation->getFrameNo(M::textArg(this, parameters, 0));
                }
                if (M::isIntegerArg(this, parameters, 1))
                    animation->SetEventFrame(e, M::intArg(this, parameters, 1));
                else
                    animation->SetEventFrame(e, M::textArg(this, parameters, 1));
            } else {
                const int f = n == 0 ? 0 : M::intArg(this, parameters, 0);
                if (f >= 0) animation->SetFrame(f);
            }
            return nullptr;
        case ISPLAYING: {
            bool playing = animation->isPlaying();
            // With an argument the answer is true only if that event is the one playing. Names are
            // compared, not numbers, and case is ignored. The number -1 compares the current event
            // with itself and so matches, while anything lower gives false.
            if (playing && n >= 1) {
                const CXString current = animation->GetEventName(-1);
                if (M::isIntegerArg(this, parameters, 0)) {
                    const int e = M::intArg(this, parameters, 0);
                    playing = e >= -1 && current.equalsIgnoreCase(animation->GetEventName(e));
                } else {
                    playing = current.equalsIgnoreCase(M::textArg(this, parameters, 0));
                }
            }
            return boolean(playing);
        }
        case ISPAUSED: return boolean(animation->isPaused());
        case GETFRAME: return integer(animation->Current());
        case GETFRAMENAME: {
            if (n == 0) return text(animation->getFrameName(-1, -1));
            const int e = eventOf(animation, parameters, 0, -1);
            const int f = M::intArg(this, parameters, 1);
            // The value -1 is let through, as in the call without arguments; only lower numbers
            // give an empty text. An unknown event name has already become -1 in eventOf.
            if (e < -1 || f < -1) return text(CXString());
            return text(animation->getFrameName(e, f));
        }
        case GETFRAMENO: {
            if (n == 0) return integer(animation->GetFrameNo());
            const int e = eventOf(animation, parameters, 0, -1);
            // The second argument's type decides the lookup: text is searched for as a frame name
            // within the event, a number is passed on as a number. For text, an event below -1
            // answers -1 without a search.
            if (M::isStringArg(this, parameters, 1))
                return integer(e < -1 ? -1 : animation->GetFrameNo(e, M::textArg(this, parameters, 1)));
            return integer(animation->GetFrameNo(e, M::intArg(this, parameters, 1)));
        }
        case GETEVENTNAME: {
            // Only a call with exactly one argument names the event; any other count asks for the
            // current one.
            const int e = n == 1 ? M::intArg(this, parameters, 0) : animation->GetCurrentEvent();
            return text(e < -1 ? CXString() : animation->GetEventName(e));
        }
        case GETEVENTNUMBER:
            if (n == 1) return integer(animation->GetEventNo(M::textArg(this, parameters, 0)));
            return integer(animation->GetCurrentEvent());
        case GETNOE: return integer(animation->GetNOE());
        case GETNOF: return integer(animation->GetNOF());
        case GETNOFINEVENT: {
            if (n == 0) return integer(0);
            if (M::isIntegerArg(this, parameters, 0)) {
                const int e = M::intArg(this, parameters, 0);
                // An animation without events, or a number below -1, answers 0 without a lookup.
                // The value -1 still goes through.
                if (animation->GetNOE() == 0 || e < -1) return integer(0);
                return integer(animation->GetNOFInEvent(e));
            }
            return integer(animation->GetNOFInEvent(M::textArg(this, parameters, 0)));
        }
        case GETMAXWIDTH: return integer(animation->GetMaxWidth());
        case GETMAXHEIGHT: return integer(animation->GetMaxHeight());
        case GETCFRAMEINEVENT: return integer(animation->GetCurrentFrameInSequence());
        case GETCURRFRAMEPOSX: return integer(animation->getCurrFramePosition().x);
        case GETCURRFRAMEPOSY: return integer(animation->getCurrFramePosition().y);
        case GETFPS: return integer(animation->getFPS());
        case SETFPS: animation->SetFPS(M::intArg(this, parameters, 0)); return nullptr;
        case SETFORWARD: animation->SetDirection(0); return nullptr;
        case SETBACKWARD: animation->SetDirection(1); return nullptr;
        case NEXTFRAME: animation->Next(); return nullptr;
        case PREVFRAME: animation->Prev(); return nullptr;
        case SETVOLUME: animation->setVolume(volumeOf(M::intArg(this, parameters, 0))); return nullptr;
        case SETPAN: animation->setPanning(panOf(M::intArg(this, parameters, 0))); return nullptr;
        case SETFREQ: animation->setFrequency(M::intArg(this, parameters, 0)); return nullptr;
        case SETFRAMENAME: {
            int e = M::isIntegerArg(this, parameters, 0) ? M::intArg(this, parameters, 0)
                                                         : animation->getFrameNo(M::textArg(this, parameters, 0));
            // An event given as -1 stands for the current one. The test below still guards against
            // a negative result, so a bad event or frame number leaves the names untouched.
            if (e == -1) e = animation->GetCurrentEvent();
            const int f = M::intArg(this, parameters, 1);
            _anmFrameInfo3* info = e >= 0 && f >= 0 ? animation->GetFrameInfo(e, f) : nullptr;
            // The name is stored in the animation's own frame data, so objects sharing the
            // animation see it too. From then on a tick on this frame tries "ONFRAMECHANGED^" with
            // the upper-cased name instead of the "ONFRAMECHANGEDFRAME^" form with the number.
            if (info != nullptr) info->name = M::textArg(this, parameters, 2);
            return nullptr;
        }
        default: return nullptr;
    }
}

CMC_Variable* CMC_Animo_Runner::runGraphic(int method, CMC_Animo* animo, CAnimo6* animation,
                                           CMC_ObjectsContainer* container, CXVector* parameters) {
    const int n = M::count(parameters);
    switch (method) {
        case SHOW: animation->show(); return nullptr;
        case HIDE: animation->hide(); return nullptr;
        case SETPOSITION:
            // Invalidated on both sides of the move: the first call marks the old place for
            // redrawing, the second the new one. Without the first, the old picture could stay on
            // the screen.
            animation->Invalidate();
            animation->setPosition(M::intArg(this, parameters, 0), M::intArg(this, parameters, 1));
            animation->Invalidate();
            return nullptr;
        case GETPOSITIONX:
            // Any argument, whatever its value, selects the animation's global position; without
            // one the answer is the left edge of the current frame as drawn. The two differ when
            // the frame is drawn away from that position.
            return integer(n >= 1 ? animation->GetGlobalPosition().x : frameRect(animation).left);
        case GETPOSITIONY:
            return integer(n >= 1 ? animation->GetGlobalPosition().y : frameRect(animation).top);
        case GETENDX: {
            // The argument chooses the starting point only; the width is the frame's either way.
            // With a global x of 100 and a frame from 110 to 174, the result is 164 with an
            // argument and 174 without.
            const int x = n >= 1 ? animation->GetGlobalPosition().x : frameRect(animation).left;
            return integer(wrapAdd(x, sizeOf(frameRect(animation)).width));
        }
        case GETENDY: {
            const int y = n >= 1 ? animation->GetGlobalPosition().y : frameRect(animation).top;
            return integer(wrapAdd(y, sizeOf(frameRect(animation)).height));
        }
        case GETWIDTH: return integer(sizeOf(frameRect(animation)).width);
        case GETHEIGHT: return integer(sizeOf(frameRect(animation)).height);
        case GETCENTERX: {
            const CXRect r = frameRect(animation);
            // The half is cut to a whole number: left 10 and width 65 give 10 + 32 = 42. Without a
            // current frame the rectangle is empty and the centre is 0.
            return integer(wrapAdd(r.left, sizeOf(r).width / 2));
        }
        case GETCENTERY: {
            const CXRect r = frameRect(animation);
            return integer(wrapAdd(r.top, sizeOf(r).height / 2));
        }
        case ISINSIDE:
            return boolean(animation->isInside(M::intArg(this, parameters, 0), M::intArg(this, parameters, 1),
                                               M::boolArg(this, parameters, 2)));
        case ISAT:
            return boolean(animation->isAt(CXPoint(M::intArg(this, parameters, 0), M::intArg(this, parameters, 1)),
                                           M::boolArg(this, parameters, 2)));
        case GETALPHA: {
            // Taking the rectangle with clipping aside keeps the frame's corner and size the same
            // whatever part is clipped. Without a current frame the helper receives a null frame
            // and an empty rectangle, as it does for GETPIXEL.
            const CXRect r = frameRect(animation);
            return integer(M::alphaAt(animation->GetFrame(-1), CXPoint(r.left, r.top), sizeOf(r),
                                      M::intArg(this, parameters, 0), M::intArg(this, parameters, 1)));
        }
        case GETPIXEL: {
            const CXRect r = frameRect(animation);
            return integer(M::pixelAt(animation->GetFrame(-1), CXPoint(r.left, r.top), sizeOf(r),
                                      M::intArg(this, parameters, 0), M::intArg(this, parameters, 1)));
        }
        case MERGEALPHA: {
            // Only the current frame is handed over; without one the call does nothing.
            CFrame* frame = animation->GetFrame(-1);
            if (frame != nullptr) M::mergeAlpha(frame, container, this, parameters);
            return nullptr;
        }
        case SETASBUTTON:
            // Goes to the object rather than the animation, because button mode belongs to each
            // object even when several share one animation.
            animo->setAsButton(M::boolArg(this, parameters, 0), M::boolArg(this, parameters, 1));
            return nullptr;
        case SETOPACITY: animation->SetOpacity(M::opacityOf(M::intArg(this, parameters, 0))); return nullptr;
        case SETANCHOR: {
            // The anchor is worked out from the unclipped frame, so a clipping set earlier does
            // not move it.
            const CXRect r = frameRect(animation);
            M::setAnchor(animation, CXPoint(r.left, r.top), sizeOf(r), this, parameters);
            return nullptr;
        }
        case GETANCHOR: M::getAnchor(animation, container, this, parameters); return nullptr;
        case REPLACECOLOR: {
            // Both start at 0 so that the replacement below has defined values even if the helper
            // sets neither.
            int16_t from = 0, to = 0;
            M::replaceColours(container, this, parameters, from, to);
            animation->replace_color(from, to);
            return nullptr;
        }
        // Also reached by methods that runAnimation has already carried out without a value, so
        // nothing may be done or reported here.
        default: return nullptr;
    }
}
