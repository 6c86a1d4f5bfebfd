#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"
#include "net/CXSocket.h"

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class CNetListener;
class CNetMessage;
class CWindow;

// The common part of server and client: the connection or listening
// socket, the listeners, and the queue of received messages that the I/O
// thread fills and tick delivers on the thread that drives it. Queue and
// listener list each have a lock; listeners run only in tick.
//
// A listener may stop, disconnect or reconnect the peer it listens to.
// What the peer lets go while listeners run (a player's record, a
// connection) is detached at once but destroyed only when the outermost
// listener call has returned, so the peer never touches freed memory and
// a new record or connection never takes the address of one it still
// compares against.
class CNetworkPeer : public CXObject, protected CXSocketSink {
public:
    /// No socket, no listeners, an empty queue; with process on arrival every arrival is delivered at once
    /// on the I/O thread (no engine object makes its peer that way).
    CNetworkPeer(CWindow* window, bool processOnArrival);
    /// Destroys what is still queued and what is retired; listeners and socket are not destroyed here.
    ~CNetworkPeer() override;
    CNetworkPeer(const CNetworkPeer&) = delete;
    CNetworkPeer& operator=(const CNetworkPeer&) = delete;

    /// Appends a listener.
    void addNotifier(CNetListener* listener);
    /// Removes a listener.
    void removeNotifier(CNetListener* listener);
    /// A copy of the listener list.
    std::vector<CNetListener*> getNotifiers();
    /// Sends the message on the peer's socket (consumed); false when it was not queued.
    bool send(CNetMessage* message);
    /// Appends a received message to the queue, which owns it from then on.
    virtual void addMessage(CNetMessage* message);
    /// Delivers the queued messages in arrival order to every listener.
    virtual void tick();
    /// Sends a file request (id 1) with the three texts on the peer's socket; the send's result.
    virtual bool downlnoad_file(const CXString& folder, const CXString& subFolder, const CXString& fileName);
    /// The socket (the client's connection or the server's listening socket), or null.
    CXSocket* getHandle() const { return m_socket; }
    /// Whether messages wait for tick (process on arrival off).
    bool isQueneActive() const { return !m_processOnArrival; }
    /// The number of messages waiting.
    int getQueuedCount();

protected:
    /// Whether the message is delivered (false drops it); the sender name is set here. Runs in tick.
    virtual bool admit(CNetMessage* message) = 0;
    /// Takes the queue as it is now (one step).
    std::deque<CNetMessage*> takeQueue();
    /// Delivers one message (admit, process, release its room on its socket) and destroys it.
    void deliver(CNetMessage* message);
    /// Delivers the queue as it is now, in order.
    void deliverQueue();
    /// Destroys every queued message that came on the socket (every one for null); main thread.
    void purge(CXSocket* socket);
    /// Destroys the object (a record or socket already detached) now, or when the outermost
    /// ListenerScope ends if listeners are running; tick's thread.
    void retire(CXObject* object);

    // Marks a stretch in which listeners run; objects retired meanwhile are destroyed when the
    // outermost one ends (tick's thread).
    class ListenerScope {
    public:
        /// Enters the stretch.
        explicit ListenerScope(CNetworkPeer& peer);
        /// Leaves it; the outermost one destroys the retired objects.
        ~ListenerScope();
        ListenerScope(const ListenerScope&) = delete;
        ListenerScope& operator=(const ListenerScope&) = delete;

    private:
        CNetworkPeer& m_peer;
    };

    void onSocketMessage(CXSocket* socket, CNetMessage* message) override;
    void onSocketClosed(CXSocket* socket) override {}

    CWindow* m_window;
    CXSocket* m_socket = nullptr;

private:
    std::mutex m_queueMutex;
    std::deque<CNetMessage*> m_queue;
    std::deque<CNetMessage*> m_delivering;  // the batch tick is delivering (its thread only)
    std::recursive_mutex m_notifierMutex;
    std::vector<CNetListener*> m_notifiers;
    bool m_processOnArrival;
    int m_listenerDepth = 0;                          // tick's thread
    std::vector<std::unique_ptr<CXObject>> m_retired;  // tick's thread
};
