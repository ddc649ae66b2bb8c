/*
 * Constructing an application registers it in one file-wide pointer, which getInstance reads
 * without owning the object.
 */
#include "engine/Application.h"

#include "engine/Log.h"

namespace eng {

namespace {
Application* theApplication = nullptr;
}

Application::Application() {
    if (theApplication != nullptr) {
        log("Application: a second application object replaces the first");
    }
    theApplication = this;
}

Application::~Application() {
    // A replaced application, destroyed later, must leave its successor registered.
    if (theApplication == this) {
        theApplication = nullptr;
    }
}

Application* Application::getInstance() {
    return theApplication;
}

} // namespace eng
