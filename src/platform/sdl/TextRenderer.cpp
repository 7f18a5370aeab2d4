/*
 * Renders texts to white SDL textures and caches them by text, font name, size, weight and
 * alignment. A request to image first looks in that cache; on a miss fontFor supplies an opened
 * font, the lines are rendered one by one and joined into a single texture. open must succeed
 * before image returns anything, and endFrame should run once per frame, because its counter is
 * the clock by which unused pictures are dropped.
 */
#include "platform/sdl/TextRenderer.h"

#include "platform/base/Log.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace sg {

namespace {
// Starts with one line, so the result is never empty; "a\n" gives "a" and "". Carriage returns are
// dropped, which makes "\r\n" count as one break.
std::vector<std::string> splitLines(const std::string& s) {
    std::vector<std::string> lines(1);
    for (char c : s) {
        if (c == '\n')
            lines.emplace_back();
        else if (c != '\r')
            lines.back() += c;
    }
    return lines;
}
} // namespace

bool TextRenderer::open(SDL_Renderer* r, const std::string& fontPath, int faceIndex,
                        const std::string& assetDir, std::string& error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("cannot start the font system: ") + TTF_GetError();
        return false;
    }
    // Opened only to prove that the file and face are usable, so a bad font fails here and not at
    // the first text; fontFor opens the real sizes on demand.
    TTF_Font* probe = TTF_OpenFontIndex(fontPath.c_str(), 16, faceIndex);
    if (!probe) {
        error = "cannot open the font " + fontPath + ": " + TTF_GetError();
        return false;
    }
    TTF_CloseFont(probe);
    renderer_ = r;
    fontPath_ = fontPath;
    faceIndex_ = faceIndex;
    assetDir_ = assetDir;
    return true;
}

void TextRenderer::close() {
    // Must run while the renderer passed to open still exists, since SDL destroys a renderer's
    // textures along with it.
    for (auto& [k, img] : images_)
        if (img.texture) SDL_DestroyTexture(img.texture);
    images_.clear();
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    fonts_.clear();
    fontFiles_.clear();
    if (renderer_ && TTF_WasInit()) TTF_Quit();
    renderer_ = nullptr;
}

TTF_Font* TextRenderer::fontFor(const std::string& name, int px, bool bold) {
    auto fit = fontFiles_.find(name);
    // The disk is searched once per font name; the outcome, even "nothing found", is remembered
    // until close.
    if (fit == fontFiles_.end()) {
        // A font shipped with the assets under the text's font name wins; every other name
        // is drawn with the Chinese font, since every text shows its Chinese wording.
        std::string file;
        for (const char* ext : {".ttf", ".ttc", ".otf"}) {
            std::string p = assetDir_ + "/fonts/" + name + ext;
            if (!name.empty() && std::filesystem::exists(p)) {
                file = p;
                break;
            }
        }
        fit = fontFiles_.emplace(name, file).first;
    }
    const std::string& file = fit->second.empty() ? fontPath_ : fit->second;
    auto key = std::make_tuple(file, px, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    // faceIndex_ belongs to the default font file, so a font found in the assets is opened at face
    // 0.
    TTF_Font* f = TTF_OpenFontIndex(file.c_str(), px, fit->second.empty() ? faceIndex_ : 0);
    if (!f)
        log::warn("cannot open the font {} at {} px: {}", file, px, TTF_GetError());
    else if (bold)
        TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    // A failed open is stored as null too, so it is neither retried nor logged again for this
    // file, size and weight.
    fonts_[key] = f;
    return f;
}

const TextImage* TextRenderer::image(const std::string& text, const std::string& font,
                                     int pixelSize, bool bold, TextAlign align) {
    if (!renderer_ || text.empty() || pixelSize < 1) return nullptr;
    // Clamped before the key is built, so all sizes above 512 share one picture.
    pixelSize = std::min(pixelSize, 512);
    Key key{text, font, pixelSize, bold, int(align)};
    auto it = images_.find(key);
    if (it != images_.end()) {
        // Refreshing this on each hit is what keeps a picture in use from being dropped by
        // endFrame.
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    TextImage img;
    img.lastUsed = frame_;
    TTF_Font* f = fontFor(font, pixelSize, bold);
    if (f) {
        std::vector<std::string> lines = splitLines(text);
        std::vector<SDL_Surface*> surfs;
        int skip = TTF_FontLineSkip(f), w = 0;
        const SDL_Color white{255, 255, 255, 255};
        for (auto& l : lines) {
            SDL_Surface* s = l.empty() ? nullptr : TTF_RenderUTF8_Blended(f, l.c_str(), white);
            // Null entries stay in the list so that the index still gives the line's row: with a
            // skip of 20, "a\n\nb" puts b at y 40 in a block 60 high.
            surfs.push_back(s);
            if (s) w = std::max(w, s->w);
        }
        // Trailing empty lines still take their height, as authored texts expect.
        int h = skip * int(lines.size());
        if (w > 0 && h > 0) {
            SDL_Surface* block =
                SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (block) {
                // Transparent but white, so that filtering at glyph edges does not mix in a dark
                // colour when the picture is scaled.
                SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
                for (size_t i = 0; i < surfs.size(); ++i) {
                    if (!surfs[i]) continue;
                    int x = align == TextAlign::Left     ? 0
                            : align == TextAlign::Center ? (w - surfs[i]->w) / 2
                                                         : w - surfs[i]->w;
                    SDL_Rect dst{x, int(i) * skip, surfs[i]->w, surfs[i]->h};
                    // Copies the glyph pixels with their alpha unchanged; blending would combine
                    // them with the block's zero alpha.
                    SDL_SetSurfaceBlendMode(surfs[i], SDL_BLENDMODE_NONE);
                    SDL_BlitSurface(surfs[i], nullptr, block, &dst);
                }
                img.texture = SDL_CreateTextureFromSurface(renderer_, block);
                if (img.texture) {
                    SDL_SetTextureBlendMode(img.texture, SDL_BLENDMODE_BLEND);
                    img.width = w;
                    img.height = h;
                    ++made_;
                }
                SDL_FreeSurface(block);
            }
        }
        for (SDL_Surface* s : surfs)
            if (s) SDL_FreeSurface(s);
    }
    // Stored even without a texture, so a text that cannot be drawn is not rendered again on every
    // request. The map keeps its entries in place, so the returned pointer holds until endFrame
    // drops the picture or close runs.
    auto& slot = images_[key] = img;
    return slot.texture ? &slot : nullptr;
}

void TextRenderer::endFrame() {
    ++frame_;
    // Counters and fading texts make a new picture per value; keep what the last few
    // seconds used.
    if (frame_ % 60 != 0 || images_.size() < 64) return;
    for (auto it = images_.begin(); it != images_.end();) {
        // Checked only on every 60th frame: a picture last used in frame 100 survives frame 360
        // (260 frames old) and goes at 420 (320).
        if (frame_ - it->second.lastUsed > 300) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = images_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace sg
