// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <any>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace ostrel {

// The services of the program that made a container (its HTTP client, stores, reporter, ...),
// given once when the container is made and reached by builds through Ref::services<T>().
// Holders build from them instead of waiting for an override; tests give their own.
class ContainerServices {
public:
    ContainerServices() = default;
    template <typename T> static ContainerServices of(T& services)
    {
        ContainerServices given;
        given.m_services = &services;
        return given;
    }

    template <typename T> bool has() const { return std::any_cast<T*>(&m_services) != nullptr; }

    // Throws std::logic_error when the container was made without services of this type.
    template <typename T> T& get() const
    {
        if (T* const* services = std::any_cast<T*>(&m_services))
            return **services;
        throw std::logic_error(std::string("the state container was made without its services (") + typeid(T).name() +
                               ")");
    }

private:
    std::any m_services;
};

} // namespace ostrel
