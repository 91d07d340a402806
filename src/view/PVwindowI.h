// What a view owner asks of the window it belongs to, beyond the property protocol: erasing and drawing
// the page the window shows. Windows implement it.
#pragma once

class PVwindowI {
public:
    virtual ~PVwindowI() = default;
    virtual int EraseActivePage() = 0;
    virtual int DrawActivePage() = 0;
};
