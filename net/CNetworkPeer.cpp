/*
 * Carries received messages from the I/O thread to the thread that calls tick. onSocketMessage
 * appends to m_queue, tick moves the whole queue into m_delivering, and deliver asks the subclass
 * through admit, passes the message on and destroys it. Letting a connection go takes purge, for
 * the messages that still point to its socket, and retire, which holds back the delete while a
 * ListenerScope is open. A subclass that calls listeners itself has to open such a scope first.
 */
#include "net/CNetworkPeer.h"

#include "net/CNetFileMessages.h"
#include "net/CNetMessageProcessor.h"

#include <algorithm>

CNetworkPeer::CNetworkPeer(CWindow* window, bool processOnArrival)
    : m_window(window), m_processOnArrival(processOnArrival) {}

CNetworkPeer::~CNetworkPeer() {
    for (CNetMessage* message : takeQueue()) delete message;
    for (CNetMessage* message : m_delivering) delete message;
    m_retired.clear();
}

void CNetworkPeer::addNotifier(CNetListener* listener) {
    std::lock_guard<std::recursive_mutex> lock(m_notifierMutex);
    m_notifiers.push_back(listener);
}

void CNetworkPeer::removeNotifier(CNetListener* listener) {
    std::lock_guard<std::recursive_mutex> lock(m_notifierMutex);
    auto found = std::find(m_notifiers.begin(), m_notifiers.end(), listener);
    // Erases one occurrence, so a listener added twice is still called once per event.
    if (found != m_notifiers.end()) m_notifiers.erase(found);
}

std::vector<CNetListener*> CNetworkPeer::getNotifiers() {
    std::lock_guard<std::recursive_mutex> lock(m_notifierMutex);
    // Callers loop over this copy, so a listener may add or remove notifiers during a call; the
    // change shows from the next copy on, which deliver takes for each message.
    return m_notifiers;
}

bool CNetworkPeer::send(CNetMessage* message) {
    if (m_socket == nullptr) {
        delete message;
        return false;
    }
    return m_socket->send(message);
}

void CNetworkPeer::addMessage(CNetMessage* message) {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.push_back(message);
}

void CNetworkPeer::tick() {
    ListenerScope scope(*this);
    deliverQueue();
}

void CNetworkPeer::deliverQueue() {
    // A listener may drop a connection meanwhile; purge then takes its messages out of this batch too.
    std::deque<CNetMessage*> batch = takeQueue();
    m_delivering.swap(batch);
    while (!m_delivering.empty()) {
        CNetMessage* message = m_delivering.front();
        // Popped before delivery, so that a purge started by a listener cannot destroy the message
        // being processed.
        m_delivering.pop_front();
        deliver(message);
    }
    for (CNetMessage* message : batch) delete message;  // a nested tick's leftovers (none normally)
}

bool CNetworkPeer::downlnoad_file(const CXString& folder, const CXString& subFolder, const CXString& fileName) {
    return send(new CNetFileRequestMessage(m_socket, 1, folder, subFolder, fileName));
}

int CNetworkPeer::getQueuedCount() {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return static_cast<int>(m_queue.size());
}

std::deque<CNetMessage*> CNetworkPeer::takeQueue() {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    std::deque<CNetMessage*> taken;
    taken.swap(m_queue);
    return taken;
}

void CNetworkPeer::deliver(CNetMessage* message) {
    // Done before admit, so a message that is then dropped gives back its room too.
    if (message->getHandle() != nullptr) message->getHandle()->delivered(message->getBufferLen());
    if (admit(message)) CNetMessageProcessor::process(message, getNotifiers());
    delete message;
}

void CNetworkPeer::purge(CXSocket* socket) {
    auto drop = [socket](std::deque<CNetMessage*>& queue) {
        auto kept = std::remove_if(queue.begin(), queue.end(), [socket](CNetMessage* message) {
            // A null socket skips this test, so every message is destroyed. remove_if asks once
            // per element, which makes deleting here happen once per message.
            if (socket != nullptr && message->getHandle() != socket) return false;
            delete message;
            return true;
        });
        queue.erase(kept, queue.end());
    };
    drop(m_delivering);
    // Only m_queue is shared with the I/O thread; m_delivering needs no lock.
    std::lock_guard<std::mutex> lock(m_queueMutex);
    drop(m_queue);
}

void CNetworkPeer::retire(CXObject* object) {
    if (m_listenerDepth > 0) {
        m_retired.emplace_back(object);
    } else {
        delete object;
    }
}

CNetworkPeer::ListenerScope::ListenerScope(CNetworkPeer& peer) : m_peer(peer) { ++m_peer.m_listenerDepth; }

CNetworkPeer::ListenerScope::~ListenerScope() {
    // Scopes nest: tick raises the depth to 1 and a removePlayer inside it to 2. Going back to 1
    // destroys nothing; going back to 0 does.
    if (--m_peer.m_listenerDepth > 0) return;
    // Taken out first: destroying a record or socket calls no listener, but the list stays consistent anyway.
    std::vector<std::unique_ptr<CXObject>> retired;
    retired.swap(m_peer.m_retired);
}

void CNetworkPeer::onSocketMessage(CXSocket* socket, CNetMessage* message) {
    addMessage(message);
    if (m_processOnArrival) tick();
}
