#include "HtmlLayout.h"

#include <algorithm>

namespace htmlkit {

namespace {

class Placer {
public:
    Placer(int maxWidth, HtmlMeasure& measure) : maxWidth_(maxWidth), measure_(measure) {}

    void Text(const HtmlItem& item)
    {
        for (char c : item.text) {
            if (c == ' ') {
                PlaceWord();
                space_ = &item.style;
                continue;
            }
            if (word_.empty() || word_.back().style != &item.style)
                word_.push_back(Piece{&item.style, std::string()});
            word_.back().text += c;
        }
    }

    void LineBreak(const HtmlStyle& style)
    {
        PlaceWord();
        space_ = nullptr;
        if (!line_.empty()) {
            FinishLine();
            return;
        }
        // A break on an empty line leaves a blank line of the text's height.
        ApplyGap();
        y_ += Height(style);
        contentSinceGap_ = true;
    }

    void Paragraph(HtmlAlign align, const HtmlStyle& style)
    {
        PlaceWord();
        space_ = nullptr;
        FinishLine();
        // One gap between paragraphs, however many boundaries come in a row,
        // and none before the first line or after the last.
        if (contentSinceGap_) {
            gapPending_ = true;
            gap_ = Height(style);
            contentSinceGap_ = false;
        }
        align_ = align;
    }

    HtmlLayoutResult Finish()
    {
        PlaceWord();
        FinishLine();
        result_.height = y_;
        return std::move(result_);
    }

private:
    struct Piece {
        const HtmlStyle* style;
        std::string text;
    };

    int Height(const HtmlStyle& style)
    {
        const HtmlFontMetrics m = measure_.Metrics(style);
        return m.ascent + m.descent;
    }

    void ApplyGap()
    {
        if (gapPending_) {
            y_ += gap_;
            gapPending_ = false;
        }
    }

    // Puts the word collected so far on the current line, or on a new one
    // when it does not fit beside what the line holds.
    void PlaceWord()
    {
        if (word_.empty())
            return;
        int wordWidth = 0;
        std::vector<int> widths;
        widths.reserve(word_.size());
        for (const Piece& piece : word_) {
            widths.push_back(measure_.Width(*piece.style, piece.text.data(), piece.text.size()));
            wordWidth += widths.back();
        }
        if (!line_.empty()) {
            const int spaceWidth = space_ ? measure_.Width(*space_, " ", 1) : 0;
            if (maxWidth_ > 0 && lineWidth_ + spaceWidth + wordWidth > maxWidth_)
                FinishLine();
            else if (space_)
                Append(*space_, " ", spaceWidth);
        }
        if (line_.empty())
            ApplyGap();
        for (size_t i = 0; i < word_.size(); ++i)
            Append(*word_[i].style, word_[i].text, widths[i]);
        word_.clear();
        space_ = nullptr;
    }

    void Append(const HtmlStyle& style, const std::string& text, int width)
    {
        if (!line_.empty() && line_.back().style == style) {
            line_.back().text += text;
            line_.back().width += width;
        } else {
            HtmlFragment fragment;
            fragment.x = lineWidth_;
            fragment.width = width;
            fragment.text = text;
            fragment.style = style;
            line_.push_back(std::move(fragment));
            const HtmlFontMetrics m = measure_.Metrics(style);
            ascent_ = std::max(ascent_, m.ascent);
            descent_ = std::max(descent_, m.descent);
        }
        lineWidth_ += width;
    }

    void FinishLine()
    {
        if (line_.empty())
            return;
        int offset = 0;
        if (maxWidth_ > 0 && lineWidth_ < maxWidth_) {
            if (align_ == HtmlAlign::Center)
                offset = (maxWidth_ - lineWidth_) / 2;
            else if (align_ == HtmlAlign::Right)
                offset = maxWidth_ - lineWidth_;
        }
        for (HtmlFragment& fragment : line_) {
            fragment.x += offset;
            fragment.baseline = y_ + ascent_;
            result_.fragments.push_back(std::move(fragment));
        }
        y_ += ascent_ + descent_;
        result_.width = std::max(result_.width, lineWidth_);
        line_.clear();
        lineWidth_ = 0;
        ascent_ = 0;
        descent_ = 0;
        contentSinceGap_ = true;
    }

    const int maxWidth_;
    HtmlMeasure& measure_;
    HtmlLayoutResult result_;

    std::vector<Piece> word_;
    const HtmlStyle* space_ = nullptr; // a blank waits before the next word

    std::vector<HtmlFragment> line_;
    int lineWidth_ = 0;
    int ascent_ = 0;
    int descent_ = 0;
    HtmlAlign align_ = HtmlAlign::Left;

    int y_ = 0;
    bool contentSinceGap_ = false;
    bool gapPending_ = false;
    int gap_ = 0;
};

} // namespace

HtmlLayoutResult HtmlLayout(const std::vector<HtmlItem>& items, int maxWidth, HtmlMeasure& measure)
{
    Placer placer(maxWidth, measure);
    for (const HtmlItem& item : items) {
        switch (item.kind) {
        case HtmlItem::Text: placer.Text(item); break;
        case HtmlItem::LineBreak: placer.LineBreak(item.style); break;
        case HtmlItem::Paragraph: placer.Paragraph(item.align, item.style); break;
        }
    }
    return placer.Finish();
}

} // namespace htmlkit
