#pragma once
#include "core/CXString.h"
#include "net/CNetListener.h"
#include "script/CMC_Object.h"
#include "script/CMC_VariableSender.h"
#include "shell/CMCListener.h"

class CMC_Application;
class CMC_Behaviour;
class CMC_Variable;
class CNetworkPeer;
class CWindow;
class CXArray;

// The common part of NETSERVER and NETCLIENT: it turns received commands,
// variables, behaviours and texts into script effects on the current scene,
// and its per-frame hook drives the network peer's tick, so listeners only
// ever run on the main thread. The sending is the derived object's.
class CMC_NetPeer : public CMC_Object, public CNetListener, public CMCListener, public CMC_VariableSender {
public:
    /// The object part with the name and type; registers for frames with the window (when there is one).
    CMC_NetPeer(CMC_Application* application, const CXString& name, int type, CWindow* window);
    /// Leaves the window's frame list.
    ~CMC_NetPeer() override;

    /// The line made from the last received text.
    CXString getLatestText() const { return m_latestText; }
    /// Leaves the window's frame list (nothing received is delivered to it any more), then the common done.
    bool done(bool flag) override;
    /// The per-frame hook: delivers what the network peer received.
    void flush() override;
    using CMC_Object::flush;
    /// Dispatches a received message (commands, variables, behaviours, texts; other kinds are ignored).
    void onMessage(CNetMessage* message) override;

    /// Sends a command to the target (ignored by a client; "" = every player).
    virtual void sendCmd(const CXString& target, const CXString& command, CXArray* params) = 0;
    /// Sends a text to the target.
    virtual void sendText(const CXString& target, const CXString& text) = 0;
    /// Sends a behaviour's code to the target.
    virtual void sendBehaviour(const CXString& target, CMC_Behaviour* behaviour) = 0;
    /// The network peer the object owns.
    virtual CNetworkPeer* getPeer() = 0;

    /// Whether received behaviours may run: the game ini's "[NETWORK] REMOTEBEHAVIOURS" is not "0".
    bool remoteBehavioursAllowed();

protected:
    /// The container received variables and behaviours act on: the current episode's current scene, or null.
    CMC_ObjectsContainer* targetContainer();

    CMC_Application* m_application;
    CWindow* m_window;
    CXString m_latestText;
};
