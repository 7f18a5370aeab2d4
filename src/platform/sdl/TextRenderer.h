#pragma once
// For the SDL front end's own sources: text pictures made with SDL2_ttf. A picture is white
// (the colour is applied when it is drawn) and is kept while it is used, so an unchanged text
// costs nothing per frame.
#include <SDL2/SDL.h>

#include <map>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace sg {

enum class TextAlign { Left = 0, Center = 1, Right = 2 };

struct TextImage {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0; // pixels
    long long lastUsed = 0;
};

class TextRenderer {
  public:
    TextRenderer() = default;
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;
    ~TextRenderer() { close(); }

    // fontPath/faceIndex: the font every text uses unless assetDir/fonts holds one of the
    // text's font name.
    bool open(SDL_Renderer* r, const std::string& fontPath, int faceIndex,
              const std::string& assetDir, std::string& error);
    void close();
    bool isOpen() const { return renderer_ != nullptr; }

    // The picture of a text at a pixel size (the font's em height on screen); lines split at
    // "\n" and aligned within the widest. Null for a text with nothing to show.
    const TextImage* image(const std::string& text, const std::string& font, int pixelSize,
                           bool bold, TextAlign align);
    // Drops pictures that have not been used for a while.
    void endFrame();

    size_t cachedCount() const { return images_.size(); }
    long long madeCount() const { return made_; }

  private:
    using Key = std::tuple<std::string, std::string, int, bool, int>;
    TTF_Font* fontFor(const std::string& name, int px, bool bold);

    SDL_Renderer* renderer_ = nullptr;
    std::string fontPath_;
    int faceIndex_ = 0;
    std::string assetDir_;
    std::map<std::tuple<std::string, int, bool>, TTF_Font*> fonts_;
    std::map<std::string, std::string> fontFiles_; // font name -> file ("" = the default)
    std::map<Key, TextImage> images_;
    long long frame_ = 0;
    long long made_ = 0;
};

} // namespace sg
