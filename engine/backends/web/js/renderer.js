// The JavaScript half of the web backend's renderer (web/WebRenderer.h),
// linked into the module's JavaScript with --pre-js: WebGL on
// Module.canvas, textures by the ids the C++ half hands out, labels drawn
// with the canvas's own text calls. Where the browser has no WebGL (a
// blocked GPU, an old device, some headless browsers) the same draw lists
// are drawn with the canvas's 2D context instead (flat, below): each
// textured quad an image drawn through the quad's affine map, its colour
// a tinted copy of the image, untextured quads filled, additive blending
// as "lighter".
//
// The canvas's backing store follows its size on the page times the
// display's own pixel ratio (2.625, 3, ... as the phone has it), so the game
// is drawn sharp at any size, within a bound of kMaxBackingPixels: 3 times
// the design size each way (2304 x 3072, 7.1 million pixels, 27 MB for the
// colour buffer), beyond which the ratio is lowered and the browser scales
// the picture up.
Module.gfGl = (function () {
    const vertexShader =
        "attribute vec2 aPos; attribute vec2 aUv; attribute vec4 aColour; uniform vec2 uSize;" +
        "varying vec2 vUv; varying vec4 vColour;" +
        "void main() { gl_Position = vec4(aPos.x / uSize.x * 2.0 - 1.0, 1.0 - aPos.y / uSize.y * 2.0, 0.0, 1.0);" +
        " vUv = aUv; vColour = aColour; }";
    const fragmentShader =
        "precision mediump float; uniform sampler2D uTexture; varying vec2 vUv; varying vec4 vColour;" +
        "void main() { gl_FragColor = texture2D(uTexture, vUv) * vColour; }";
    const font = '"DejaVu Sans", Verdana, "Segoe UI", Arial, sans-serif';
    const kMaxBackingPixels = 2304 * 3072;

    let canvas = null;
    let gl = null;
    let lost = false;
    let program = null;
    let buffer = null;
    let white = null;
    let sizeUniform = null;
    let bufferBytes = 0;
    const textures = new Map();
    let measure = null;
    let listening = false;

    function onLost(event) {
        // Without this the browser never gives the context back.
        event.preventDefault();
        lost = true;
        textures.clear();
        program = buffer = white = null;
        Module.ccall("gf_web_gl_lost", null, [], []);
    }
    function onRestored() {
        lost = false;
        if (setUp()) {
            Module.ccall("gf_web_gl_restored", null, [], []);
        }
    }

    function compile(type, source) {
        const s = gl.createShader(type);
        gl.shaderSource(s, source);
        gl.compileShader(s);
        return s;
    }

    // Program, vertex buffer and the white texture of untextured quads.
    function setUp() {
        program = gl.createProgram();
        gl.attachShader(program, compile(gl.VERTEX_SHADER, vertexShader));
        gl.attachShader(program, compile(gl.FRAGMENT_SHADER, fragmentShader));
        gl.bindAttribLocation(program, 0, "aPos");
        gl.bindAttribLocation(program, 1, "aUv");
        gl.bindAttribLocation(program, 2, "aColour");
        gl.linkProgram(program);
        if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
            if (!gl.isContextLost()) {
                console.warn("glimmerfall: WebGL cannot draw: " + gl.getProgramInfoLog(program));
            }
            return false;
        }
        gl.useProgram(program);
        sizeUniform = gl.getUniformLocation(program, "uSize");
        gl.uniform1i(gl.getUniformLocation(program, "uTexture"), 0);
        buffer = gl.createBuffer();
        bufferBytes = 0;
        gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
        gl.enableVertexAttribArray(0);
        gl.enableVertexAttribArray(1);
        gl.enableVertexAttribArray(2);
        gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 20, 0);
        gl.vertexAttribPointer(1, 2, gl.FLOAT, false, 20, 8);
        gl.vertexAttribPointer(2, 4, gl.UNSIGNED_BYTE, true, 20, 16);
        gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
        // Pixels arrive with straight alpha and are blended so.
        gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
        gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
        white = gl.createTexture();
        gl.bindTexture(gl.TEXTURE_2D, white);
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array([255, 255, 255, 255]));
        return true;
    }

    function newTexture(id) {
        const t = gl.createTexture();
        gl.bindTexture(gl.TEXTURE_2D, t);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
        const old = textures.get(id);
        if (old) {
            gl.deleteTexture(old);
        }
        textures.set(id, t);
        return t;
    }

    function context2d() {
        if (!measure) {
            measure = document.createElement("canvas").getContext("2d");
        }
        return measure;
    }

    // Labels: the plate's pixels with the lines drawn over them, on a
    // canvas of their own (either renderer's texture is made from it).
    function labelCanvas(plate, w, h, lines, points, pad, lineHeight, ink) {
        const c = document.createElement("canvas");
        c.width = w;
        c.height = h;
        const g = c.getContext("2d");
        g.putImageData(new ImageData(new Uint8ClampedArray(plate), w, h), 0, 0);
        g.font = points + "px " + font;
        g.fillStyle = ink;
        g.textAlign = "center";
        g.textBaseline = "middle";
        for (let i = 0; i < lines.length; i++) {
            g.fillText(lines[i], w / 2, pad / 2 + lineHeight * i + lineHeight / 2);
        }
        return c;
    }

    // The renderer on the canvas's 2D context: the same calls as WebGL's.
    const flat = (function () {
        let g = null;
        const images = new Map(); // id -> canvas or ImageBitmap; null: not decoded yet
        // Tinted copies of images, by id and colour; made again when their
        // image is.
        const tinted = new Map();
        const kMaxTinted = 256;

        function forget(id) {
            const image = images.get(id);
            if (image && typeof image.close === "function") {
                image.close();
            }
            images.delete(id);
            for (const key of Array.from(tinted.keys())) {
                if (key.startsWith(id + ":")) {
                    tinted.delete(key);
                }
            }
        }

        // The image multiplied by the colour (its alpha kept).
        function tint(id, image, r, gr, b) {
            const key = id + ":" + r + "," + gr + "," + b;
            let t = tinted.get(key);
            if (!t) {
                if (tinted.size >= kMaxTinted) {
                    tinted.clear();
                }
                t = document.createElement("canvas");
                t.width = image.width;
                t.height = image.height;
                const c = t.getContext("2d");
                c.drawImage(image, 0, 0);
                c.globalCompositeOperation = "multiply";
                c.fillStyle = "rgb(" + r + "," + gr + "," + b + ")";
                c.fillRect(0, 0, t.width, t.height);
                c.globalCompositeOperation = "destination-in";
                c.drawImage(image, 0, 0);
                tinted.set(key, t);
            }
            return t;
        }

        return {
            start(on) {
                g = on.getContext("2d", { alpha: false });
                return !!g;
            },
            stop() {
                Array.from(images.keys()).forEach(forget);
                g = null;
            },
            texture(id, w, h, rgba) {
                forget(id);
                const c = document.createElement("canvas");
                c.width = w;
                c.height = h;
                c.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(rgba), w, h), 0, 0);
                images.set(id, c);
                return true;
            },
            texturePng(id, bytes) {
                forget(id);
                images.set(id, null);
                createImageBitmap(new Blob([bytes], { type: "image/png" }), { premultiplyAlpha: "none",
                                                                                colorSpaceConversion: "none" })
                    .then(function (image) {
                        if (images.has(id) && images.get(id) === null) {
                            images.set(id, image);
                        } else {
                            image.close();
                        }
                    }, function () {
                        if (images.has(id)) {
                            Module.ccall("gf_web_gl_decode_failed", null, ["number"], [id]);
                        }
                    });
            },
            destroy: forget,
            label(id, c) {
                forget(id);
                images.set(id, c);
                return true;
            },
            draw(r, gr, b, vertices, vertexCount, calls, callCount) {
                if (!g) {
                    return;
                }
                const v = new DataView(vertices.buffer, vertices.byteOffset, vertices.byteLength);
                const x = function (i) { return v.getFloat32(i * 20, true); };
                const y = function (i) { return v.getFloat32(i * 20 + 4, true); };
                g.setTransform(1, 0, 0, 1, 0, 0);
                g.globalAlpha = 1;
                g.globalCompositeOperation = "source-over";
                g.fillStyle = "rgb(" + r + "," + gr + "," + b + ")";
                g.fillRect(0, 0, canvas.width, canvas.height);
                for (let i = 0; i < callCount; i++) {
                    const texture = calls[i * 4], mode = calls[i * 4 + 1];
                    const first = calls[i * 4 + 2], count = calls[i * 4 + 3];
                    const image = texture === 0 ? null : images.get(texture);
                    if (texture !== 0 && !image) {
                        continue;
                    }
                    g.globalCompositeOperation = mode === 2 ? "lighter" : "source-over";
                    // Six vertices a quad: its corners 0, 1, 2 and (the sixth) 3,
                    // from the bottom left; the image's top left is corner 3.
                    for (let q = first; q + 5 < first + count; q += 6) {
                        const at = (q + 0) * 20 + 16;
                        const cr = vertices[at], cg = vertices[at + 1], cb = vertices[at + 2], ca = vertices[at + 3];
                        if (ca === 0) {
                            continue;
                        }
                        g.globalAlpha = ca / 255;
                        if (!image) {
                            g.setTransform(1, 0, 0, 1, 0, 0);
                            g.fillStyle = "rgb(" + cr + "," + cg + "," + cb + ")";
                            g.beginPath();
                            g.moveTo(x(q), y(q));
                            g.lineTo(x(q + 1), y(q + 1));
                            g.lineTo(x(q + 2), y(q + 2));
                            g.lineTo(x(q + 5), y(q + 5));
                            g.closePath();
                            g.fill();
                            continue;
                        }
                        const w = image.width, h = image.height;
                        g.setTransform((x(q + 2) - x(q + 5)) / w, (y(q + 2) - y(q + 5)) / w, (x(q) - x(q + 5)) / h,
                                       (y(q) - y(q + 5)) / h, x(q + 5), y(q + 5));
                        const white = cr === 255 && cg === 255 && cb === 255;
                        g.drawImage(white ? image : tint(texture, image, cr, cg, cb), 0, 0);
                    }
                }
                g.setTransform(1, 0, 0, 1, 0, 0);
                g.globalAlpha = 1;
                g.globalCompositeOperation = "source-over";
            },
            // RGBA rows top down of a part of the canvas.
            read(x0, y0, w, h) {
                return g ? g.getImageData(x0, y0, w, h).data : null;
            },
        };
    })();
    let drawing = null; // "webgl" or "2d"

    const api = {
        start() {
            canvas = Module.canvas;
            if (!canvas || typeof canvas.getContext !== "function") {
                return false;
            }
            const options = { alpha: false, antialias: false, depth: false, stencil: false,
                              premultipliedAlpha: false, preserveDrawingBuffer: false };
            gl = canvas.getContext("webgl", options) || canvas.getContext("experimental-webgl", options);
            if (!gl) {
                drawing = flat.start(canvas) ? "2d" : null;
                if (drawing) {
                    console.warn("glimmerfall: this browser has no WebGL: the game is drawn with the canvas's 2D context");
                }
                return !!drawing;
            }
            drawing = "webgl";
            if (!listening) {
                listening = true;
                canvas.addEventListener("webglcontextlost", onLost, false);
                canvas.addEventListener("webglcontextrestored", onRestored, false);
            }
            lost = gl.isContextLost();
            return lost || setUp();
        },
        stop() {
            if (drawing === "2d") {
                flat.stop();
                drawing = null;
                return;
            }
            if (canvas && listening) {
                canvas.removeEventListener("webglcontextlost", onLost, false);
                canvas.removeEventListener("webglcontextrestored", onRestored, false);
                listening = false;
            }
            if (gl && !lost) {
                textures.forEach(function (t) { gl.deleteTexture(t); });
            }
            textures.clear();
            gl = null;
        },
        // The backing store sized to the canvas on the page; [width, height].
        output() {
            if (!canvas) {
                return [0, 0];
            }
            const cssWidth = canvas.clientWidth, cssHeight = canvas.clientHeight;
            if (cssWidth > 0 && cssHeight > 0) {
                const ratio = Math.min(window.devicePixelRatio || 1, Math.sqrt(kMaxBackingPixels / (cssWidth * cssHeight)));
                const w = Math.max(1, Math.round(cssWidth * ratio));
                const h = Math.max(1, Math.round(cssHeight * ratio));
                if (canvas.width !== w || canvas.height !== h) {
                    canvas.width = w;
                    canvas.height = h;
                }
            }
            return [canvas.width, canvas.height];
        },
        texture(id, w, h, rgba) {
            if (drawing === "2d") {
                return flat.texture(id, w, h, rgba);
            }
            if (!gl || lost) {
                return false;
            }
            newTexture(id);
            gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
            return true;
        },
        // Decoded by the browser; drawn as nothing until its pixels are in.
        texturePng(id, bytes) {
            if (drawing === "2d") {
                flat.texturePng(id, bytes);
                return;
            }
            if (!gl || lost) {
                return;
            }
            const t = newTexture(id);
            gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
            const blob = new Blob([bytes], { type: "image/png" });
            createImageBitmap(blob, { premultiplyAlpha: "none", colorSpaceConversion: "none" }).then(function (image) {
                if (textures.get(id) === t && !lost) {
                    gl.bindTexture(gl.TEXTURE_2D, t);
                    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, image);
                }
                image.close();
            }, function () {
                if (textures.get(id) === t) {
                    Module.ccall("gf_web_gl_decode_failed", null, ["number"], [id]);
                }
            });
        },
        destroy(id) {
            if (drawing === "2d") {
                flat.destroy(id);
                return;
            }
            const t = textures.get(id);
            if (t) {
                if (gl && !lost) {
                    gl.deleteTexture(t);
                }
                textures.delete(id);
            }
        },
        textWidth(text, points) {
            const c = context2d();
            c.font = points + "px " + font;
            return Math.ceil(c.measureText(text).width);
        },
        lineHeight(points) {
            return Math.round(points * 1.2);
        },
        label(id, plate, w, h, lines, points, pad, lineHeight, ink) {
            if (drawing === "2d") {
                return flat.label(id, labelCanvas(plate, w, h, lines, points, pad, lineHeight, ink));
            }
            if (!gl || lost) {
                return false;
            }
            const c = labelCanvas(plate, w, h, lines, points, pad, lineHeight, ink);
            newTexture(id);
            gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
            gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, c);
            return true;
        },
        draw(r, g, b, vertices, vertexCount, calls, callCount) {
            if (drawing === "2d") {
                flat.draw(r, g, b, vertices, vertexCount, calls, callCount);
                return;
            }
            if (!gl || lost || !program) {
                return;
            }
            gl.viewport(0, 0, canvas.width, canvas.height);
            gl.disable(gl.BLEND);
            gl.clearColor(r / 255, g / 255, b / 255, 1);
            gl.clear(gl.COLOR_BUFFER_BIT);
            gl.uniform2f(sizeUniform, canvas.width, canvas.height);
            gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
            if (vertices.length > bufferBytes) {
                bufferBytes = Math.max(vertices.length, bufferBytes * 2);
                gl.bufferData(gl.ARRAY_BUFFER, bufferBytes, gl.DYNAMIC_DRAW);
            }
            gl.bufferSubData(gl.ARRAY_BUFFER, 0, vertices);
            let blend = -1;
            for (let i = 0; i < callCount; i++) {
                const texture = calls[i * 4], mode = calls[i * 4 + 1];
                const t = texture === 0 ? white : textures.get(texture);
                if (!t) {
                    continue;
                }
                if (mode !== blend) {
                    blend = mode;
                    if (mode === 0) {
                        gl.disable(gl.BLEND);
                    } else {
                        gl.enable(gl.BLEND);
                        if (mode === 2) {
                            gl.blendFunc(gl.SRC_ALPHA, gl.ONE);
                        } else {
                            gl.blendFuncSeparate(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA, gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
                        }
                    }
                }
                gl.bindTexture(gl.TEXTURE_2D, t);
                gl.drawArrays(gl.TRIANGLES, calls[i * 4 + 2], calls[i * 4 + 3]);
            }
        },
        // For tests: the context, to lose and restore it (WEBGL_lose_context).
        context() { return gl; },
        // How the game is drawn: "webgl", "2d", or null (not at all).
        drawing() { return drawing; },
        // What was drawn last in a part of the canvas (x, y from its top
        // left): RGBA rows top down, or null when nothing can be read.
        read(x, y, w, h) {
            if (drawing === "2d") {
                return flat.read(x, y, w, h);
            }
            if (!gl || lost) {
                return null;
            }
            const flipped = new Uint8Array(w * h * 4);
            // WebGL's rows run bottom up.
            gl.readPixels(x, gl.drawingBufferHeight - y - h, w, h, gl.RGBA, gl.UNSIGNED_BYTE, flipped);
            const data = new Uint8Array(w * h * 4);
            for (let row = 0; row < h; row++) {
                data.set(flipped.subarray((h - 1 - row) * w * 4, (h - row) * w * 4), row * w * 4);
            }
            return data;
        },
    };
    return api;
})();
