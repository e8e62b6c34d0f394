/*
 * Turns a scene into SVG text by walking its objects and their shapes in order, so later ones
 * paint over earlier ones. For each shape, Paint returns the colour attributes and, for a
 * gradient, also appends a definition to defs; the element itself goes to body. The two strings
 * are joined at the end with defs first. The ring marker is a fixed text that needs no scene.
 */
#include "puzzle/svg.h"

#include <cstdio>

namespace levelgen {
namespace {

// One decimal place for each number: 12.34 becomes "12.3" and 5 becomes "5.0".
std::string Num(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// Appends ` name="value"`.
void Attr(std::string& out, const char* name, const std::string& value) {
    out += ' ';
    out += name;
    out += "=\"";
    out += value;
    out += '"';
}

// The fill and outline attributes; a gradient fill is added to defs.
std::string Paint(const Shape& s, std::string& defs, int& gradients) {
    std::string fill = s.fill;
    if (!s.fillBottom.empty()) {
        // The box includes the outline margin, so an unstroked rectangle from y 100 to 200 gets a
        // gradient from 98.5 to 201.5.
        const Bounds b = s.Box();
        // Appended: a literal + std::to_string() sum draws a false -Wrestrict from GCC 12 at -O3.
        std::string id = "g";
        // The counter belongs to the caller and runs through the whole picture, which keeps ids
        // unique: g1, g2 and so on.
        id += std::to_string(++gradients);
        defs += "<linearGradient";
        Attr(defs, "id", id);
        // Makes the end points picture coordinates instead of fractions of the shape; equal x
        // values then give a purely vertical gradient.
        Attr(defs, "gradientUnits", "userSpaceOnUse");
        Attr(defs, "x1", "0");
        Attr(defs, "y1", Num(b.y0));
        Attr(defs, "x2", "0");
        Attr(defs, "y2", Num(b.y1));
        defs += "><stop";
        Attr(defs, "offset", "0");
        Attr(defs, "stop-color", s.fill);
        defs += "/><stop";
        Attr(defs, "offset", "1");
        Attr(defs, "stop-color", s.fillBottom);
        defs += "/></linearGradient>\n";
        fill = "url(#" + id + ")";
    }
    std::string paint;
    // Written even when it is "none", since SVG fills a shape without this attribute in black,
    // open lines included.
    Attr(paint, "fill", fill);
    if (s.stroke != "none") {
        Attr(paint, "stroke", s.stroke);
        Attr(paint, "stroke-width", Num(s.strokeWidth));
        // Round joins and caps reach half the stroke width past the points, within the margin
        // Shape::Box leaves; sharp mitred corners could go beyond it.
        Attr(paint, "stroke-linejoin", "round");
        Attr(paint, "stroke-linecap", "round");
    }
    if (s.opacity < 1) Attr(paint, "opacity", Num(s.opacity));
    return paint;
}

std::string Points(const std::vector<Pt>& pts) {
    std::string text;
    for (Pt p : pts) {
        text += Num(p.x);
        text += ',';
        text += Num(p.y);
        text += ' ';
    }
    return text;
}

}  // namespace

std::string Svg(const std::vector<Object>& scene) {
    std::string defs, body;
    int gradients = 0;
    for (const Object& o : scene) {
        for (const Shape& s : o.shapes) {
            const std::string paint = Paint(s, defs, gradients);
            switch (s.kind) {
                case Kind::Rect:
                    body += "<rect";
                    Attr(body, "x", Num(s.pts[0].x));
                    Attr(body, "y", Num(s.pts[0].y));
                    // Needs the second corner to be right of and below the first, as SVG does not
                    // allow a negative width or height.
                    Attr(body, "width", Num(s.pts[1].x - s.pts[0].x));
                    Attr(body, "height", Num(s.pts[1].y - s.pts[0].y));
                    if (s.corner > 0) Attr(body, "rx", Num(s.corner));
                    break;
                case Kind::Ellipse:
                    body += "<ellipse";
                    Attr(body, "cx", Num(s.pts[0].x));
                    Attr(body, "cy", Num(s.pts[0].y));
                    Attr(body, "rx", Num(s.pts[1].x));
                    Attr(body, "ry", Num(s.pts[1].y));
                    break;
                case Kind::Polygon:
                    body += "<polygon";
                    Attr(body, "points", Points(s.pts));
                    break;
                case Kind::Line:
                    body += "<polyline";
                    Attr(body, "points", Points(s.pts));
                    break;
            }
            body += paint;
            body += "/>\n";
        }
    }
    const std::string w = std::to_string(kPictureW), h = std::to_string(kPictureH);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"";
    Attr(svg, "width", w);
    Attr(svg, "height", h);
    // The same size as width and height, so one drawing unit is one picture pixel.
    Attr(svg, "viewBox", "0 0 " + w + " " + h);
    svg += ">\n<defs>\n";
    svg += defs;
    svg += "</defs>\n";
    svg += body;
    svg += "</svg>\n";
    return svg;
}

std::string RedCircleSvg() {
    // Three strokes on one radius, widest first, so each leaves a rim of the one below: 3 units of
    // dark and 6 of white on either side of the red. The outer edge is at 107 + 19 = 126, inside
    // the half size of 128.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
           "viewBox=\"0 0 256 256\">\n"
           "<circle cx=\"128\" cy=\"128\" r=\"107\" fill=\"none\" stroke=\"#1A1A1A\" "
           "stroke-width=\"38\"/>\n"
           "<circle cx=\"128\" cy=\"128\" r=\"107\" fill=\"none\" stroke=\"#FFFFFF\" "
           "stroke-width=\"32\"/>\n"
           "<circle cx=\"128\" cy=\"128\" r=\"107\" fill=\"none\" stroke=\"#E8202A\" "
           "stroke-width=\"20\"/>\n"
           "</svg>\n";
}

}  // namespace levelgen
