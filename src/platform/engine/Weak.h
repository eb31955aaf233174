#pragma once
// A reference to an object of another template (a popup's page, the page a
// card belongs to, a splash the page opened): the object's id and a typed
// lookup through the engine, so it yields null once the object is destroyed
// instead of dangling. Ids are never reused, so a handle never finds an
// object it was not made from.

#include <type_traits>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"

template <class T>
class Weak {
    static_assert(std::is_base_of_v<Component, T> || std::is_same_v<Node, T>,
                  "a weak handle refers to a node or a component");

public:
    Weak() = default;
    // The object must be alive in an engine.
    explicit Weak(T& object) : engine_(EngineOf(object)), id_(object.id()) {}

    T* get() const {
        if (!engine_ || id_ == 0) return nullptr;
        if constexpr (std::is_same_v<Node, T>) {
            return engine_->NodeById(id_);
        } else {
            return static_cast<T*>(engine_->ComponentById(id_));
        }
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Weak(); }
    ObjectId id() const { return id_; }

private:
    static Engine* EngineOf(T& object) {
        if constexpr (std::is_same_v<Node, T>)
            return object.engine();
        else
            return object.node().engine();
    }

    Engine* engine_ = nullptr;
    ObjectId id_ = 0;
};
