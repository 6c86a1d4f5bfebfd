#pragma once

class CFileResolver;
class CWindow;

// What the resources manager asks of the drawing side before it deletes a
// resource whose last use was given back: every resource is also a
// playable, to be hidden and taken off the window's refresh screen. Those
// live above the shell, so the drawing side registers its hider with
// CResourcesManager::setHider; with none registered the step does nothing.
class CResourceHider {
public:
    virtual ~CResourceHider() = default;
    /// Hides the resource and takes it off the window's refresh screen (the window may be null); the
    /// manager deletes it right afterwards.
    virtual void hideResource(CWindow* window, CFileResolver* resource) = 0;
};
