#pragma once
// A scripted gamepad for the end-to-end tests of the test installation,
// which has no real gamepad to press under a virtual X server. The shipped
// launcher links install/no_input_feeder.cpp, which never starts one.
//
// Contract: interface thread. Started after SDL's gamepad subsystem and
// before the wizard is built, so the wizard finds its pad at start-up;
// destroyed after the wizard and before SDL quits.
#include <memory>

namespace setup {

class Wizard;

class InputFeeder {
public:
    virtual ~InputFeeder() = default;
    // Called by the entry point before every pass of the frame loop.
    virtual void before_pass(const Wizard& wizard) = 0;
};

// Null in the shipped launcher, and in the test installation unless its
// script variable is set.
std::unique_ptr<InputFeeder> start_input_feeder();

}  // namespace setup
