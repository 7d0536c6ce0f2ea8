// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Families: one holder per key, declared once.

#include "state/holder_details.h"

#include <QString>

#include <memory>
#include <utility>

namespace ostrel {

// Gives each key its own state node while sharing one declaration and one build function. Calling
// a family with a key yields a small handle that holds the family's address and the key. Reading
// through the handle goes back to the family, which asks the graph for the node filed under that
// pair and passes a factory that binds the key into the build. Handles own nothing of the family,
// so it must outlive them.
template <typename Key, typename Holder> class FamilyMember;

// One member per key, each a holder of the kind `Holder` (its build also receives the key).
template <typename Key, typename Holder> class FamilyHolder {
public:
    using Kind = typename Holder::Kind;
    using Value = typename Kind::Value;
    using Build = typename Kind::template FamilyBuild<Key>;

    FamilyHolder(const char* name, Build build, Lifetime lifetime = Lifetime::keepAlive)
        : m_name(name)
        , m_build(std::make_shared<const Build>(std::move(build)))
        , m_lifetime(lifetime)
    {
    }
    // Notifier families whose notifier is made from the key.
    explicit FamilyHolder(const char* name,
                          Lifetime lifetime = Lifetime::keepAlive) requires(Kind::template makesFromKey<Key>)
        : FamilyHolder(name, Kind::template fromKey<Key>(), lifetime)
    {
    }
    // The address of this object identifies the family in the graph, so a copy would be a
    // different family with separate members.
    FamilyHolder(const FamilyHolder&) = delete;
    FamilyHolder& operator=(const FamilyHolder&) = delete;

    FamilyMember<Key, Holder> operator()(Key key) const { return FamilyMember<Key, Holder>(*this, std::move(key)); }

    QString name() const { return QString::fromUtf8(m_name); }
    Override overrideWith(Build build) const
    {
        return Override(this, std::make_shared<const Build>(std::move(build)), name());
    }

    typename Kind::Node* memberIn(detail::StateGraph& graph, const Key& key) const
    {
        return graph.template memberFor<Key, typename Kind::Node>(
            this, key, [&](const std::shared_ptr<const void>& replacement) {
                // The replacement arrives with its type erased. The cast is valid because
                // overrideWith stores a `const Build` of this same family under the same address.
                auto build = replacement ? std::static_pointer_cast<const Build>(replacement) : m_build;
                auto bound =
                    std::make_shared<const typename Kind::Build>(Kind::template bind<Key>(std::move(build), key));
                return std::make_shared<typename Kind::Node>(graph, name(), m_lifetime, std::move(bound));
            });
    }
    detail::NodeBase* existingMemberIn(detail::StateGraph& graph, const Key& key) const
    {
        return graph.template existingMember<Key>(this, key);
    }
    void invalidateIn(detail::StateGraph& graph) const { graph.invalidateFamily(this); }

private:
    // Kept as a bare pointer, so the text must live as long as the family; a string literal does.
    const char* m_name;
    std::shared_ptr<const Build> m_build;
    Lifetime m_lifetime;
};

// A family with a key: used wherever a holder is.
template <typename Key, typename Holder> class FamilyMember {
public:
    using Kind = typename Holder::Kind;
    using Value = typename Kind::Value;

    FamilyMember(const FamilyHolder<Key, Holder>& family, Key key)
        : m_family(&family)
        , m_key(std::move(key))
    {
    }

    template <typename F> auto select(F selector) const { return detail::selectionOf(*this, std::move(selector)); }

    typename Kind::Node* nodeIn(detail::StateGraph& graph) const { return m_family->memberIn(graph, m_key); }
    detail::NodeBase* existingIn(detail::StateGraph& graph) const { return m_family->existingMemberIn(graph, m_key); }
    void invalidateIn(detail::StateGraph& graph) const
    {
        // A key that has no node yet is left alone: invalidating does not create one.
        if (auto* node = existingIn(graph))
            graph.invalidate(*node);
    }

private:
    const FamilyHolder<Key, Holder>* m_family;
    Key m_key;
};

} // namespace ostrel
