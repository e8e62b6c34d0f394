/*
 * Rethrows the caught exception to read its reason, then adds the object's place in the scene and
 * logs it all as one error line.
 */
#include "platform/guarded_call.h"

#include <string>

#include "platform/log.h"
#include "platform/scene.h"

namespace plat {

void LogCallbackFailure(std::string_view lead, const Object* on, std::exception_ptr error) {
    std::string line(lead);
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        line += e.what();
    } catch (...) {
        line += "a non-standard exception";
    }
    const auto* component = dynamic_cast<const Component*>(on);
    // A null `on` gives null from both casts, so the line then ends after the reason, with no
    // place.
    const Node* node = component ? &component->node() : dynamic_cast<const Node*>(on);
    if (node) {
        const std::string path = node->Path();
        line += " (at " + (path.empty() ? node->name() : path);
        if (component) line += std::string(", ") + component->TypeName();
        line += ")";
    }
    Log::Error(line);
}

}  // namespace plat
