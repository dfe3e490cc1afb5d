#pragma once
// Card cells drawn into a flipped recording context, as the message row's
// text view draws them, and what they drew as short lines: "fill SHAPE
// #RRGGBB", "stroke SHAPE #RRGGBB", "image NAME {{x, y}, {w, h}} from
// {{...}}", "text "TEXT" {{...}} #RRGGBB".

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"

#include <string>
#include <vector>

namespace ptuitest {

inline std::vector<std::string> drawnByCell(const ns::TextAttachmentCell& cell, const ns::Rect& frame)
{
    auto context = ns::GraphicsContext::create(ns::Size(800, 800), true);
    {
        ns::GraphicsContext::Scope scope(context);
        cell.drawWithFrame(frame);
    }
    std::vector<std::string> out;
    for (const ns::DrawOp& op : context->flattenedOps()) {
        if (const auto* fill = op.as<ns::DrawOp::FillPath>()) {
            out.push_back("fill " + fill->path->shapeDescription() + " " + fill->color->hexString());
        } else if (const auto* stroke = op.as<ns::DrawOp::StrokePath>()) {
            out.push_back("stroke " + stroke->path->shapeDescription() + " " + stroke->color->hexString());
        } else if (const auto* image = op.as<ns::DrawOp::Image>()) {
            std::string line = "image " + (image->image->name().empty() ? std::string("-") : image->image->name()) +
                               " " + ns::toString(image->rect);
            if (image->sourceRect.size.width > 0)
                line += " from " + ns::toString(image->sourceRect);
            out.push_back(line);
        } else if (const auto* text = op.as<ns::DrawOp::Text>()) {
            auto color = text->text->attributeAt(ns::ForegroundColorAttributeName, 0).objectAs<ns::Color>();
            out.push_back("text \"" + text->text->string() + "\" " + ns::toString(text->rect) + " " +
                          (color ? color->hexString() : "none"));
        }
    }
    return out;
}

} // namespace ptuitest
