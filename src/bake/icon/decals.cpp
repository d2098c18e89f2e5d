// The decals that liveries stamp and that are no single drawing of their own: letters set in a font, and the national
// insignia of many countries, drawn from a figure and its colours, with the fin flash taken from the country's flag.

#include <cmath>
#include <filesystem>

#include "bake/icon/svg.h"
#include "bake/recipe_kind.h"

namespace velkor::bake {
namespace {

constexpr int BLEED_PIXELS = 4;
constexpr float LOW_VISIBILITY_GREY = 0.42f;  ///< the darkest grey of a low-visibility marking; white stays light
constexpr float LOW_VISIBILITY_SPAN = 0.3f;

std::string Hex(Color color) { return "#" + color.ToHex(); }

/// The same marking in the greys of a low-visibility scheme: lighter colours become lighter greys.
Color Greyed(Color color) {
  const float light = 0.2126f * color.r + 0.7152f * color.g + 0.0722f * color.b;
  const float grey = LOW_VISIBILITY_GREY + LOW_VISIBILITY_SPAN * light;
  return {grey, grey, grey, color.a};
}

/// The points of a regular star of `points` tips about (cx, cy), the first tip straight up.
std::string StarPoints(float cx, float cy, float outer, float inner, int points = 5) {
  std::string text;
  for (int i = 0; i < points * 2; ++i) {
    const float angle = static_cast<float>(i) * 3.14159265f / static_cast<float>(points);
    const float radius = i % 2 == 0 ? outer : inner;
    text += fmt::format("{:.2f},{:.2f} ", cx + radius * std::sin(angle), cy - radius * std::cos(angle));
  }
  return text;
}

/// The body of a 100 by 100 drawing of one figure in its colours, outermost first.
std::string Figure(std::string_view figure, const std::vector<Color>& colors) {
  const auto color = [&](std::size_t i) { return Hex(colors[std::min(i, colors.size() - 1)]); };
  std::string body;
  if (figure == "rings" || figure == "starrings") {
    for (std::size_t i = 0; i < colors.size(); ++i) {
      const float radius = 48.0f * (1.0f - static_cast<float>(i) / static_cast<float>(colors.size()));
      body += fmt::format(R"(<circle cx="50" cy="50" r="{:.2f}" fill="{}"/>)", radius, color(i));
    }
    if (figure == "starrings")
      body += fmt::format(R"(<polygon points="{}" fill="#ffffff"/>)", StarPoints(50, 51, 12, 5));
  } else if (figure == "star") {  // a star in the middle colour, with an outline in the outer two
    body += fmt::format(R"(<polygon points="{}" fill="{}"/>)", StarPoints(50, 53, 48, 20), color(0));
    body += fmt::format(R"(<polygon points="{}" fill="{}"/>)", StarPoints(50, 53, 41, 17), color(1));
    body += fmt::format(R"(<polygon points="{}" fill="{}"/>)", StarPoints(50, 53, 34, 14), color(2));
  } else if (figure == "starbars") {  // a disc with a star and a bar to each side
    body += fmt::format(R"(<rect x="2" y="38" width="96" height="24" fill="{}"/>)", color(1));
    body += fmt::format(R"(<rect x="4" y="45" width="92" height="10" fill="{}"/>)", color(2));
    body += fmt::format(R"(<circle cx="50" cy="50" r="30" fill="{}"/>)", color(0));
    body += fmt::format(R"(<polygon points="{}" fill="{}"/>)", StarPoints(50, 52, 28, 11), color(1));
  } else if (figure == "cross") {  // a straight cross with a border
    body += fmt::format(R"(<path d="M36 2h28v34h34v28h-34v34h-28v-34h-34v-28h34z" fill="{}"/>)", color(0));
    body += fmt::format(R"(<path d="M42 8h16v34h34v16h-34v34h-16v-34h-34v-16h34z" fill="{}"/>)", color(1));
  } else if (figure == "squarecross") {
    body += fmt::format(R"(<rect x="4" y="4" width="92" height="92" fill="{}"/>)", color(0));
    body += fmt::format(R"(<path d="M40 18h20v22h22v20h-22v22h-20v-22h-22v-20h22z" fill="{}"/>)", color(1));
  } else if (figure == "checker") {
    body += fmt::format(R"(<rect x="4" y="4" width="92" height="92" fill="{}"/>)", color(0));
    body += fmt::format(R"(<rect x="50" y="4" width="46" height="46" fill="{0}"/><rect x="4" y="50" width="46" )"
                        R"(height="46" fill="{0}"/>)",
                        color(1));
  } else if (figure == "triangle") {
    for (std::size_t i = 0; i < colors.size(); ++i) {
      const float inset = 14.0f * static_cast<float>(i);
      body += fmt::format(R"(<polygon points="{:.1f},{:.1f} {:.1f},{:.1f} 50,{:.1f}" fill="{}"/>)", 2 + inset * 1.7f,
                          10 + inset, 98 - inset * 1.7f, 10 + inset, 93 - inset * 2, color(i));
    }
  } else if (figure == "sectors") {
    const int count = static_cast<int>(colors.size());
    for (int i = 0; i < count; ++i) {
      const float from = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(count);
      const float to = 2 * 3.14159265f * static_cast<float>(i + 1) / static_cast<float>(count);
      body += fmt::format(R"(<path d="M50 50L{:.2f} {:.2f}A48 48 0 0 1 {:.2f} {:.2f}z" fill="{}"/>)",
                          50 + 48 * std::sin(from), 50 - 48 * std::cos(from), 50 + 48 * std::sin(to),
                          50 - 48 * std::cos(to), color(static_cast<std::size_t>(i)));
    }
  } else if (figure == "taegeuk") {  // two interlocking halves
    body += R"(<circle cx="50" cy="50" r="48" fill="#ffffff"/>)";
    body +=
        fmt::format(R"(<path d="M8 50A42 42 0 0 1 92 50A21 21 0 0 1 50 50A21 21 0 0 0 8 50z" fill="{}"/>)", color(0));
    body +=
        fmt::format(R"(<path d="M8 50A42 42 0 0 0 92 50A21 21 0 0 0 50 50A21 21 0 0 1 8 50z" fill="{}"/>)", color(1));
  } else if (figure == "hexagram") {
    body += fmt::format(R"(<circle cx="50" cy="50" r="48" fill="{}"/>)", color(0));
    body += fmt::format(R"(<polygon points="50,12 83,69 17,69" fill="none" stroke="{0}" stroke-width="7"/>)"
                        R"(<polygon points="50,88 83,31 17,31" fill="none" stroke="{0}" stroke-width="7"/>)",
                        color(1));
  } else {
    throw std::invalid_argument(fmt::format("there is no figure {}", figure));
  }
  return body;
}

std::string Drawing(std::string_view figure, const std::vector<Color>& colors) {
  return fmt::format(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">{}</svg>)",
      Figure(figure, colors));
}

/// The middle square of the flag, in a disc with a white rim: for a country whose marking is its flag.
Image FlagDisc(const Image& flag, int size) {
  Image disc(size, size, Color::CLEAR);
  const int left = (flag.Width() - flag.Height()) / 2;
  const float centre = static_cast<float>(size) / 2, rim = centre * 0.96f, inner = centre * 0.86f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - centre, dy = static_cast<float>(y) + 0.5f - centre;
      const float distance = std::sqrt(dx * dx + dy * dy);
      if (distance > rim) continue;
      if (distance > inner) {
        disc.At(x, y) = Color::WHITE;
        continue;
      }
      const int fx = left + x * flag.Height() / size, fy = y * flag.Height() / size;
      disc.At(x, y) = flag.Clamped(fx, fy);
    }
  }
  return disc;
}

void WritePicture(BakeJob& job, const std::string& name, Image image) {
  BleedIntoTransparent(image, BLEED_PIXELS);
  job.Write(job.Folder() + name + ".png", EncodePng(image));
}

/// Each country's roundel, its low-visibility twin and its fin flash, as <code>_roundel.png and so on beside the
/// recipe.
void BakeInsignia(BakeJob& job) {
  const Recipe recipe = job.ReadRecipe();
  const std::filesystem::path flags = recipe["flags"].String();
  const int size = recipe["size"].Int();
  recipe["flags"].Require(flags.is_absolute() && std::filesystem::is_directory(flags), "is not installed");
  for (const auto& [code, country] : recipe["countries"].Members()) {
    const std::string flagFile = (flags / (code + ".svg")).string();
    country.Require(std::filesystem::is_regular_file(flagFile), "has no flag");
    const Image flag = RenderSvg(job.ReadFile(flagFile), size);
    const std::string figure = country["figure"].String();
    if (figure == "flag") {
      Image disc = FlagDisc(flag, size);
      WritePicture(job, code + "_roundel", disc);
      for (Color& pixel : disc.Cells()) pixel = Greyed(pixel);
      WritePicture(job, code + "_roundel_lowvis", disc);
    } else {
      std::vector<Color> colors;
      for (const Recipe& color : country["colors"].Items()) colors.push_back(color.Colour());
      country["colors"].Require(!colors.empty(), "must name the figure's colours");
      WritePicture(job, code + "_roundel", RenderSvg(Drawing(figure, colors), size));
      for (Color& color : colors) color = Greyed(color);
      WritePicture(job, code + "_roundel_lowvis", RenderSvg(Drawing(figure, colors), size));
    }
    WritePicture(job, code + "_finflash", flag);
  }
}

/// One picture a character, as char_<character>.png beside the recipe, set in white so that a stamp can tint it.
void BakeLetters(BakeJob& job) {
  const Recipe recipe = job.ReadRecipe();
  const int size = recipe["size"].Int();
  const std::string font = recipe["font"].String();
  for (const char character : recipe["characters"].String()) {
    const std::string svg =
        fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{0}" viewBox="0 0 100 100">)"
                    R"(<text x="50" y="86" font-family="{1}" font-weight="bold" font-size="96" text-anchor="middle" )"
                    R"(fill="#ffffff">{2}</text></svg>)",
                    size, font, character);
    WritePicture(job, fmt::format("char_{}", character), RenderSvg(svg));
  }
}

const RegisterKind insignia({.suffix = ".insignia.json", .folders = {"icon"}, .bake = BakeInsignia});
const RegisterKind letters({.suffix = ".letters.json", .folders = {"icon"}, .bake = BakeLetters});

}  // namespace
}  // namespace velkor::bake
