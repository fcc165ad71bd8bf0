#pragma once
// Each component type registers once, by name: its scene fields, its callable operations and
// any type-level (static) values. Scene files, buttons, animation events and play scripts use
// these names, letter for letter.
//
//   SKY_COMPONENT(Spinner) {
//       b.Field("speed", &Spinner::speed);
//       b.Op("Reverse", &Spinner::Reverse);
//   }
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// An argument handed to an operation by a button, an event or a script.
struct Arg {
    enum class Kind { None, Bool, Int, Float, String, Object };
    Kind kind = Kind::None;
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
    GameObject* o = nullptr;
    static Arg Of(bool v) { Arg a; a.kind = Kind::Bool; a.b = v; return a; }
    static Arg Of(int v) { Arg a; a.kind = Kind::Int; a.i = v; a.f = float(v); return a; }
    static Arg Of(float v) { Arg a; a.kind = Kind::Float; a.f = v; a.i = int(v); return a; }
    static Arg Of(std::string v) { Arg a; a.kind = Kind::String; a.s = std::move(v); return a; }
    static Arg Of(const char* v) { return Of(std::string(v)); }
    static Arg Of(GameObject* v) { Arg a; a.kind = Kind::Object; a.o = v; return a; }
};

// A call wired in scene data: operation on the target object (optionally one component type).
struct Binding {
    Handle<GameObject> target;
    std::string component;  // empty: every component of the target that has the operation
    std::string operation;
    Arg arg;
    // Returns the number of components that received the call.
    int Invoke() const;
};

enum class FieldKind { Bool, Int, Float, String, Vec2, Vec3, Color, Enum, Object, Component, Binding, Array, Rect };

struct TypeInfo;
template <class T>
class TypeBuilder;

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    FieldKind elementKind = FieldKind::Int;  // arrays
    std::vector<std::string> enumNames;      // enums: index = value
    std::type_index refType = typeid(void);  // component references: the referenced type
    std::function<void*(void*)> address;     // instance -> field
    // Arrays: resize and element address.
    std::function<void(void*, size_t)> resize;
    std::function<size_t(void*)> size;
    std::function<void*(void*, size_t)> element;
    // Component references: set from a live component (false if it has the wrong type); get.
    std::function<bool(void*, Component*)> setRef;
    std::function<Component*(void*)> getRef;
    std::function<Component*(GameObject*)> findOn;  // the referenced type on an object
    // Told after a value was set through here (a type that must hear of its own changes).
    std::function<void(void*)> written;
};

struct OpInfo {
    std::string name;
    Arg::Kind arg = Arg::Kind::None;
    std::function<void(Component&, const Arg&)> invoke;
};

struct StaticInfo {
    std::string name;
    FieldKind kind;
    void* address;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty for types that hold statics only
    std::function<bool(const Component*)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<StaticInfo> statics;

    const FieldInfo* FindField(std::string_view n) const;
    const OpInfo* FindOp(std::string_view n) const;
    const StaticInfo* FindStatic(std::string_view n) const;
};

class Reflection {
public:
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    static const TypeInfo* Of(const Component& c);
    static std::vector<const TypeInfo*> All();

    template <class T>
    static bool Register(const char* name, void (*build)(TypeBuilder<T>&));

    // Values as JSON: scene files, play scripts. Set* throws std::invalid_argument on a wrong type.
    // Reference kinds (objects, components, bindings) need `resolve` to turn a path into an object.
    using Resolver = std::function<GameObject*(const std::string& path)>;
    static void SetField(const FieldInfo& f, void* instance, const nlohmann::json& value,
                         const Resolver& resolve = {});
    static nlohmann::json GetField(const FieldInfo& f, void* instance);
    static void SetStatic(const StaticInfo& s, const nlohmann::json& value);
    static std::string TypeName(std::type_index type);  // registered name, or the C++ name
    static nlohmann::json GetStatic(const StaticInfo& s);
    static std::string ToText(const nlohmann::json& value);  // strings unquoted

    // Calls op on every component of the object whose type has it; returns the count.
    static int Send(GameObject& object, std::string_view op, const Arg& arg, std::string_view type = {});

private:
    static void Add(std::string name, std::type_index type, std::function<void(TypeInfo&)> build);
};

template <class T>
struct FieldTraits;

namespace detail {
template <class T> struct IsHandle : std::false_type {};
template <class T> struct IsHandle<Handle<T>> : std::true_type { using type = T; };
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type { using type = T; };

template <class F>
constexpr FieldKind KindOf() {
    if constexpr (std::is_same_v<F, bool>) return FieldKind::Bool;
    else if constexpr (std::is_same_v<F, int>) return FieldKind::Int;
    else if constexpr (std::is_same_v<F, float>) return FieldKind::Float;
    else if constexpr (std::is_same_v<F, std::string>) return FieldKind::String;
    else if constexpr (std::is_same_v<F, Vec2>) return FieldKind::Vec2;
    else if constexpr (std::is_same_v<F, Vec3>) return FieldKind::Vec3;
    else if constexpr (std::is_same_v<F, Color>) return FieldKind::Color;
    else if constexpr (std::is_same_v<F, Rect>) return FieldKind::Rect;
    else if constexpr (std::is_same_v<F, Binding>) return FieldKind::Binding;
    else if constexpr (std::is_same_v<F, Handle<GameObject>>) return FieldKind::Object;
    else if constexpr (IsHandle<F>::value) return FieldKind::Component;
    else if constexpr (std::is_enum_v<F>) return FieldKind::Enum;
    else if constexpr (IsVector<F>::value) return FieldKind::Array;
    else static_assert(sizeof(F) == 0, "unsupported field type");
}

template <class F>
void FillRef(FieldInfo& f) {
    if constexpr (IsHandle<F>::value && !std::is_same_v<F, Handle<GameObject>>) {
        using C = typename IsHandle<F>::type;
        f.setRef = [](void* p, Component* c) {
            auto* t = dynamic_cast<C*>(c);
            if (c && !t) return false;
            static_cast<F*>(p)->Reset(t);
            return true;
        };
        f.getRef = [](void* p) -> Component* { return static_cast<F*>(p)->Get(); };
        f.findOn = [](GameObject* o) -> Component* { return o ? o->GetComponent<C>() : nullptr; };
        f.refType = std::type_index(typeid(C));
    }
}
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F>
    TypeBuilder& Field(const char* name, F T::*member) {
        FieldInfo f;
        f.name = name;
        f.kind = detail::KindOf<F>();
        f.address = [member](void* inst) -> void* { return &(static_cast<T*>(inst)->*member); };
        Describe<F>(f);
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // Enumerations are written in scene files by name (or by number).
    template <class E>
    TypeBuilder& Enum(const char* name, E T::*member, std::vector<std::string> names) {
        static_assert(std::is_enum_v<E> && sizeof(E) == sizeof(int));
        Field(name, member);
        info_.fields.back().enumNames = std::move(names);
        return *this;
    }
    TypeBuilder& Op(const char* name, void (T::*fn)()) {
        return AddOp(name, Arg::Kind::None, [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); });
    }
    TypeBuilder& Op(const char* name, void (T::*fn)(bool)) {
        return AddOp(name, Arg::Kind::Bool, [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(a.b); });
    }
    TypeBuilder& Op(const char* name, void (T::*fn)(int)) {
        return AddOp(name, Arg::Kind::Int, [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(a.i); });
    }
    TypeBuilder& Op(const char* name, void (T::*fn)(float)) {
        return AddOp(name, Arg::Kind::Float, [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(a.f); });
    }
    TypeBuilder& Op(const char* name, void (T::*fn)(std::string)) {
        return AddOp(name, Arg::Kind::String, [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(a.s); });
    }
    TypeBuilder& Op(const char* name, void (T::*fn)(const std::string&)) {
        return AddOp(name, Arg::Kind::String, [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(a.s); });
    }
    TypeBuilder& Op(const char* name, void (T::*fn)(GameObject*)) {
        return AddOp(name, Arg::Kind::Object, [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(a.o); });
    }
    template <class V>
    TypeBuilder& Static(const char* name, V* address) {
        info_.statics.push_back(StaticInfo{name, detail::KindOf<V>(), address});
        return *this;
    }
    // Every field registered so far, inherited ones too, calls fn on the instance once set
    // from a scene or a script.
    TypeBuilder& Written(void (T::*fn)()) {
        for (FieldInfo& f : info_.fields) f.written = [fn](void* inst) { (static_cast<T*>(inst)->*fn)(); };
        return *this;
    }
    // Inherit the fields and operations of a registered base type.
    template <class B>
    TypeBuilder& Base() {
        const TypeInfo* base = Reflection::Find(std::type_index(typeid(B)));
        if (base) {
            info_.fields.insert(info_.fields.end(), base->fields.begin(), base->fields.end());
            info_.ops.insert(info_.ops.end(), base->ops.begin(), base->ops.end());
        }
        return *this;
    }

private:
    template <class F>
    static void Describe(FieldInfo& f) {
        detail::FillRef<F>(f);
        if constexpr (detail::IsVector<F>::value) {
            using E = typename detail::IsVector<F>::type;
            f.elementKind = detail::KindOf<E>();
            f.resize = [](void* p, size_t n) { static_cast<F*>(p)->resize(n); };
            f.size = [](void* p) { return static_cast<F*>(p)->size(); };
            f.element = [](void* p, size_t i) -> void* { return &(*static_cast<F*>(p))[i]; };
            FieldInfo e;
            detail::FillRef<E>(e);
            f.setRef = e.setRef;
            f.getRef = e.getRef;
            f.findOn = e.findOn;
            f.refType = e.refType;
        }
    }
    TypeBuilder& AddOp(const char* name, Arg::Kind kind, std::function<void(Component&, const Arg&)> fn) {
        info_.ops.push_back(OpInfo{name, kind, std::move(fn)});
        return *this;
    }
    TypeInfo& info_;
};

template <class T>
bool Reflection::Register(const char* name, void (*build)(TypeBuilder<T>&)) {
    Add(name, std::type_index(typeid(T)), [build](TypeInfo& info) {
        if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T> &&
                      !std::is_abstract_v<T>) {
            info.create = [] { return std::unique_ptr<Component>(new T()); };
        }
        if constexpr (std::is_base_of_v<Component, T>)
            info.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        TypeBuilder<T> b(info);
        build(b);
    });
    return true;
}

}  // namespace engine

// Registers a type by its class name; the block that follows fills in the builder `b`.
#define SKY_COMPONENT(Type)                                                                  \
    static void SkyReflect_##Type(::engine::TypeBuilder<Type>& b);                           \
    [[maybe_unused]] static const bool skyRegistered_##Type =                                \
        ::engine::Reflection::Register<Type>(#Type, &SkyReflect_##Type);                     \
    static void SkyReflect_##Type([[maybe_unused]] ::engine::TypeBuilder<Type>& b)
