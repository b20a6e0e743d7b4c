#pragma once

#include "textstyles/FontEditState.h"

// A host text view for the font editor: a selection and typing attributes, nothing else.
class FakeTextHost : public textstyles::FontEditViewControllerDelegate, public textstyles::FontEditTextView {
public:
    Range selection;
    text::TextAttributes typing;

    Range fontEditSelection() const override { return selection; }
    textstyles::FontEditTextView *fontEditTextView() override { return this; }
    text::TextAttributes typingAttributes() const override { return typing; }
    void setTypingAttributes(const text::TextAttributes &attributes) override { typing = attributes; }
};
