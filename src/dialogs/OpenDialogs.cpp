/*
 * Walks the dialog stack over the layer and collects each dialog's node name in stack order.
 */
#include "dialogs/OpenDialogs.h"

#include "engine/Node.h"

#include "dialogs/Dialog.h"

std::vector<std::string> openDialogNames(const eng::Node* gameLayer) {
    std::vector<std::string> names;
    for (Dialog* dialog : DialogStack::over(gameLayer)) {
        names.push_back(dialog->getNode()->getName());
    }
    return names;
}
