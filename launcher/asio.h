#pragma once
// The one way into Boost.Asio and Boost.Beast. Asio 1.74's awaitable support uses
// std::exchange without including <utility>, which C++20 mode needs first.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
