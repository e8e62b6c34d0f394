#pragma once
// Three ways for a class to have exactly one instance. The concrete class
// derives from the base with itself as the type argument. Main thread only.
#include <string>

#include "platform/context.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/scene_tree.h"

// A plain object, made on the first call of Ins() and kept in the engine's
// context: destroyed with the engine.
template <class T>
class VSingleton {
  public:
    VSingleton() = default;
    VSingleton(const VSingleton&) = delete;
    VSingleton& operator=(const VSingleton&) = delete;

    static T& Ins() { return plat::Context::Current().Get<T>(); }

    // Forgets the instance: the next Ins() makes a fresh one. The old one lives
    // on with the engine, so references taken before stay valid.
    void Dispose() { plat::Context::Current().Forget<T>(); }
};

// A component placed by the scene's author; it is the instance while enabled.
template <class T>
class VMonoSingleton : public plat::Component {
  public:
    static inline plat::Ref<T> Ins;

    void OnEnabled() override { Ins = plat::Ref<T>(dynamic_cast<T*>(this)); }
    // Clears the registration even when another component of T took it over.
    void OnDisabled() override { Ins.Reset(); }
};

// The node that holds every on-demand component singleton; kept across scenes.
struct MonoSingletonGO {
    static inline plat::Ref<plat::Node> go;
};

// A component made on demand on the holder node "MonoSingletonGO".
template <class T>
class MonoSgltnGOPrnt : public plat::Component {
  public:
    // True: the next change of the active scene removes the component (after
    // AddSceneChangedEvent()).
    static inline bool destroyOnLoad = false;

    static T& Ins() {
        if (plat::IsAbsent(MonoSingletonGO::go)) {
            plat::SceneTree& tree = plat::Context::Current().tree();
            plat::Node& holder = tree.sceneRoot().AddChild("MonoSingletonGO");
            MonoSingletonGO::go = holder;
            tree.KeepAcrossScenes(holder);
        }
        if (plat::IsAbsent(instance)) instance = &MonoSingletonGO::go->AddComponent<T>();
        return *instance;
    }

    // Each call adds one more subscription; they end with this component.
    void AddSceneChangedEvent() {
        this->tree().engine().sceneChanged.AddListener(
            *this, [this](const std::string& left, const std::string& entered) {
                OnSceneChanged(left, entered);
            });
    }

  private:
    void OnSceneChanged(const std::string&, const std::string&) {
        if (!destroyOnLoad || plat::IsAbsent(instance)) return;
        instance->DestroyImmediate();
        plat::Log::Info(std::string("MonoSgltnGOPrnt/OnSceneChanged()/ 已销毁 ") + T::kTypeName +
                        "：" + (plat::IsAbsent(instance) ? "true" : "false"));
    }

    static inline plat::Ref<T> instance;
};
