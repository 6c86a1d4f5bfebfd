#pragma once
#include "core/CXString.h"
#include "script/CMC_Object.h"
#include "script/CMC_ObjectHandle.h"

#include <vector>

class CMC_ObjectsContainer;
class CMElement;
class CXArchive;

// PATH (type 2017): an ordered list of other script objects, the nodes, and
// one number, DENSITY (1.0 until SETPROPERTY changes it). It draws nothing:
// the FILTER effect PATH reads each node as a VECTOR of displacements.
//
// Nodes are looked up by name when they are added (from "NODES" at
// construction, by ADD, or from the binary form) and held through handles,
// never raw pointers: a name that found nothing, and a node whose object has
// since been destroyed or released, is an empty node. An empty node still
// counts, has the empty name, and is written as "" in the binary form.
// DENSITY is not part of the binary form.
class CMC_Path : public CMC_Object {
public:
    /// The type number.
    static constexpr int TYPE = 2017;

    /// From a definition element: "NODES" split at commas, blanks and line breaks, each name looked up in
    /// the container and its parents now; then the events.
    CMC_Path(CMC_ObjectsContainer* container, CMElement* element);
    /// An empty object named "temp" without nodes, owned by the container (the binary form fills it).
    explicit CMC_Path(CMC_ObjectsContainer* container);
    /// Lets go of the nodes (the objects are not touched).
    ~CMC_Path() override;

    /// "[" + each node's text form + "]", all joined (an empty node gives "[]"); inside its own text form,
    /// or beyond the depth budget, a PATH gives its name.
    CXString toString() override;
    /// The common head, the node count and each node's name; reading looks the names up in the owner
    /// container (objects read later are not found) and fails on a count the bytes left cannot hold.
    void serialize(CXArchive* archive) override;

    /// Appends the object of that name found through the container (none found: an empty node).
    void add(CMC_ObjectsContainer* container, const CXString& name);
    /// The number of nodes, empty ones included.
    int getSize() const { return static_cast<int>(m_nodes.size()); }
    /// The node at the index, or null (outside the list, or an empty node).
    CMC_Object* getNode(int index) const;
    /// The name of the node at the index; "" outside the list or for an empty node.
    CXString getNodeName(int index) const;
    /// DENSITY: the pixels the PATH effect covers per step along a node.
    double getDensity() const { return m_density; }
    /// Sets DENSITY.
    void setDensity(double density) { m_density = density; }

private:
    std::vector<CMC_ObjectHandle> m_nodes;
    double m_density = 1.0;
    bool m_writing = false;  // toString is under way
};
